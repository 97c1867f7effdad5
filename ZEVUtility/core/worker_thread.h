#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "ZEVUtility/core/worker_stop.h"

namespace zev::utility {

// What the shell needs of every worker thread at quit: ask it to stop, then wait for
// it in short slices so the user-interface thread keeps running in between.
class StoppableThread {
 public:
  virtual ~StoppableThread() = default;
  virtual const std::string& name() const = 0;
  // Queued commands are dropped; the command in hand sees StopRequested() and every
  // wait of the worker ends.
  virtual void RequestStop() = 0;
  // True once the thread has ended (then it is joined); waits at most `timeout`.
  virtual bool WaitStopped(std::chrono::milliseconds timeout) = 0;
};

// A thread with a first-in, first-out command queue. Senders never wait; the thread
// runs the handler for one command at a time, in order. The handler gets the
// worker's stop request to pass to long device operations and to its waits.
template <typename Command>
class WorkerThread final : public StoppableThread {
 public:
  using Handler = std::function<void(Command& command, WorkerStop& stop)>;

  // The queue takes commands from construction; the thread runs after Start().
  WorkerThread(std::string name, Handler handler) : name_(std::move(name)), handler_(std::move(handler)) {}
  ~WorkerThread() override {
    RequestStop();
    if (thread_.joinable()) thread_.join();
  }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }

  // Queues `command`; dropped once a stop was requested.
  void Post(Command command) {
    {
      std::lock_guard lock(lock_);
      if (stop_.StopRequested()) return;
      queue_.push_back(std::move(command));
    }
    wake_.notify_one();
  }

  const std::string& name() const override { return name_; }
  WorkerStop& stop() { return stop_; }

  void RequestStop() override {
    {
      std::lock_guard lock(lock_);
      queue_.clear();
    }
    stop_.Request();
    wake_.notify_all();
  }

  bool WaitStopped(std::chrono::milliseconds timeout) override {
    if (!thread_.joinable()) return true;
    std::unique_lock lock(lock_);
    if (!finished_.wait_for(lock, timeout, [this] { return ended_; })) return false;
    lock.unlock();
    thread_.join();
    return true;
  }

 private:
  void Run() {
    const std::stop_token token = stop_.Token();
    while (true) {
      Command command;
      {
        std::unique_lock lock(lock_);
        if (!wake_.wait(lock, token, [this] { return !queue_.empty(); })) break;
        command = std::move(queue_.front());
        queue_.pop_front();
      }
      handler_(command, stop_);
    }
    std::lock_guard lock(lock_);
    ended_ = true;
    finished_.notify_all();
  }

  std::string name_;
  Handler handler_;
  WorkerStop stop_;
  std::mutex lock_;
  std::condition_variable_any wake_;
  std::condition_variable_any finished_;
  std::deque<Command> queue_;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace zev::utility
