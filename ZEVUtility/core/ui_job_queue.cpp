/*
 * Queues work for the user-interface thread: other threads enqueue jobs and wake it, and
 * RunPending runs the jobs there. A job its caller waits for carries a shared Completion whose
 * state goes from Pending to Running to Done. It becomes Abandoned when the waiter gives up or the
 * queue closes, and the shared pointer keeps it alive for whichever side finishes last.
 */
#include "ZEVUtility/core/ui_job_queue.h"

#include <condition_variable>

namespace zev::utility {

struct UiJobQueue::Completion {
  enum class State { Pending, Running, Done, Abandoned };
  std::mutex lock;
  std::condition_variable_any changed;
  State state = State::Pending;
};

// The constructing thread is taken as the user-interface thread, so the queue must be built there.
UiJobQueue::UiJobQueue(std::function<void()> wake) : wake_(std::move(wake)), uiThread_(std::this_thread::get_id()) {}

UiJobQueue::~UiJobQueue() { Close(); }

bool UiJobQueue::Enqueue(Job job) {
  {
    std::lock_guard lock(lock_);
    if (closed_) return false;
    jobs_.push_back(std::move(job));
  }
  // The wake is called after the lock is released.
  if (wake_) wake_();
  return true;
}

void UiJobQueue::Post(std::function<void()> job) { Enqueue(Job{std::move(job), nullptr}); }

bool UiJobQueue::RunAndWait(std::function<void()> job, std::stop_token stop) {
  // On the user-interface thread the job runs at once; waiting there would block the very thread
  // that has to run it.
  if (OnUiThread()) {
    job();
    return true;
  }
  auto completion = std::make_shared<Completion>();
  if (stop.stop_requested() || !Enqueue(Job{std::move(job), completion})) return false;
  std::unique_lock lock(completion->lock);
  const bool done = completion->changed.wait(lock, stop, [&] {
    return completion->state == Completion::State::Done || completion->state == Completion::State::Abandoned;
  });
  if (done && completion->state == Completion::State::Done) return true;
  // On a stop or a close the waiter marks the job Abandoned, so RunPending skips it if it has not
  // started; a job already running still finishes, but the caller has returned false.
  completion->state = Completion::State::Abandoned;
  return false;
}

void UiJobQueue::RunPending() {
  // Only the jobs queued at entry run, so a job that enqueues more cannot keep this loop going;
  // later jobs wait for the next wake.
  size_t count = 0;
  {
    std::lock_guard lock(lock_);
    count = jobs_.size();
  }
  for (; count > 0; --count) {
    Job job;
    {
      std::lock_guard lock(lock_);
      // Close may have emptied the queue since the count was taken.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (job.completion != nullptr) {
      std::lock_guard lock(job.completion->lock);
      if (job.completion->state == Completion::State::Abandoned) continue;
      job.completion->state = Completion::State::Running;
    }
    job.run();
    if (job.completion != nullptr) {
      std::lock_guard lock(job.completion->lock);
      if (job.completion->state == Completion::State::Running) job.completion->state = Completion::State::Done;
      job.completion->changed.notify_all();
    }
  }
}

// Closing refuses any later job and wakes each dropped waiter with Abandoned, so its RunAndWait
// returns false; plain posted jobs are discarded.
void UiJobQueue::Close() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(lock_);
    closed_ = true;
    dropped.swap(jobs_);
  }
  for (Job& job : dropped) {
    if (job.completion == nullptr) continue;
    std::lock_guard lock(job.completion->lock);
    job.completion->state = Completion::State::Abandoned;
    job.completion->changed.notify_all();
  }
}

}  // namespace zev::utility
