#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "ZEVUtility/core/ui_thread.h"

namespace zev::utility {

// UiThread as a queue of jobs that the user-interface thread empties with
// RunPending() whenever `wake` has told it there is work. The desktop program's
// event loop wakes on an event file descriptor; tests call RunPending() themselves.
// Only plain mutexes and condition variables carry data between the threads, so
// ThreadSanitizer sees every hand-over.
class UiJobQueue final : public UiThread {
 public:
  // The constructing thread is the user-interface thread. `wake` is called, on the
  // posting thread, after each job was queued.
  explicit UiJobQueue(std::function<void()> wake);
  ~UiJobQueue() override;

  void Post(std::function<void()> job) override;
  bool RunAndWait(std::function<void()> job, std::stop_token stop) override;

  // User-interface thread: runs the jobs queued so far (later ones wait for the next
  // call, so a busy sender cannot hold the thread). Re-entrant: a job that opens a
  // dialog runs a nested event loop, which may run the next jobs.
  void RunPending();
  // Drops the queued jobs and every later one; waiting senders return false. The
  // shell closes the queue at exit before the windows that jobs refer to go.
  void Close();

  bool OnUiThread() const { return std::this_thread::get_id() == uiThread_; }

 private:
  struct Completion;
  struct Job {
    std::function<void()> run;
    std::shared_ptr<Completion> completion;  // null for posted jobs
  };
  bool Enqueue(Job job);

  std::function<void()> wake_;
  std::thread::id uiThread_;
  std::mutex lock_;
  std::deque<Job> jobs_;
  bool closed_ = false;
};

}  // namespace zev::utility
