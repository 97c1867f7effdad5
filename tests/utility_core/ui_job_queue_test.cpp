/*
 * Exercises UiJobQueue against UiLoop, a thread that owns the queue and runs its pending jobs each
 * time the queue's wake callback fires, and that can be paused to behave like a user-interface
 * thread busy elsewhere. The tests check that posted jobs run on that thread in order. They check
 * that a stop request or a closed queue releases a caller waiting in Call or RunAndWait, and that
 * a job which had not started is never run. They also check that WorkerPrompts carries dialogs
 * through the queue and answers Cancel once stopped.
 */
#include "ZEVUtility/core/ui_job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <latch>
#include <thread>

#include "ZEVUtility/core/scripted_prompts.h"
#include "ZEVUtility/core/worker_prompts.h"

namespace zev::utility {
namespace {

using namespace std::chrono_literals;

// A user-interface thread of the test's own: it runs the queue whenever it is woken.
class UiLoop {
 public:
  // Blocks until Run has built the queue on the new thread, so queue() never goes through a null
  // pointer.
  UiLoop() : thread_([this] { Run(); }) {
    std::unique_lock lock(lock_);
    ready_.wait(lock, [this] { return queue_ != nullptr; });
  }
  // Setting quit ends Run's loop. Run then closes the queue on its own thread before the join
  // returns.
  ~UiLoop() {
    {
      std::lock_guard lock(lock_);
      quit_ = true;
    }
    ready_.notify_all();
    thread_.join();
  }
  UiJobQueue& queue() { return *queue_; }
  std::thread::id id() const { return thread_.get_id(); }
  // While paused the loop runs nothing, as a user-interface thread busy elsewhere.
  void Pause(bool paused) {
    {
      std::lock_guard lock(lock_);
      paused_ = paused;
    }
    ready_.notify_all();
  }

 private:
  void Run() {
    // The wake callback counts a wake under lock_ and notifies the loop.
    UiJobQueue queue([this] {
      std::lock_guard lock(lock_);
      ++wakes_;
      ready_.notify_all();
    });
    {
      std::lock_guard lock(lock_);
      queue_ = &queue;
    }
    ready_.notify_all();
    std::unique_lock lock(lock_);
    while (!quit_) {
      // Runs only on quit, or on a wake while not paused. Wakes that arrive while paused stay
      // counted, so unpausing runs their jobs.
      ready_.wait(lock, [this] { return quit_ || (wakes_ > 0 && !paused_); });
      if (quit_) break;
      // Resetting before the unlock means a wake during RunPending causes another pass.
      wakes_ = 0;
      // RunPending runs without lock_ held, because the wake callback takes lock_.
      lock.unlock();
      queue.RunPending();
      lock.lock();
    }
    lock.unlock();
    queue.Close();
  }

  std::mutex lock_;
  std::condition_variable ready_;
  UiJobQueue* queue_ = nullptr;
  int wakes_ = 0;
  bool paused_ = false;
  bool quit_ = false;
  std::thread thread_;
};

TEST(UiJobQueue, JobsRunOnTheUserInterfaceThreadInOrder) {
  UiLoop ui;
  std::vector<int> order;  // written on the user-interface thread only
  std::atomic<bool> elsewhere{false};
  std::stop_source never;
  for (int i = 0; i < 20; ++i) {
    ui.queue().Post([&, i] {
      if (std::this_thread::get_id() != ui.id()) elsewhere = true;
      order.push_back(i);
    });
  }
  // Jobs run in posting order, so this job sees all 20 posted ones done.
  const std::optional<size_t> seen = ui.queue().Call<size_t>([&] { return order.size(); }, never.get_token());
  EXPECT_EQ(seen, 20u) << "a waited-for job runs after the posted ones";
  EXPECT_FALSE(elsewhere);
}

TEST(UiJobQueue, AStopEndsTheWaitAndAJobNotStartedNeverRuns) {
  UiLoop ui;
  ui.Pause(true);
  std::stop_source stop;
  std::atomic<bool> ran{false};
  // The stop comes while the loop is paused, so the job cannot have started.
  std::thread requester([&] { stop.request_stop(); });
  const bool done = ui.queue().RunAndWait([&] { ran = true; }, stop.get_token());
  requester.join();
  EXPECT_FALSE(done);
  ui.Pause(false);
  std::stop_source never;
  // A later job that completes shows the loop has drained. ran staying false shows the stopped job
  // was dropped rather than run late.
  ASSERT_TRUE(ui.queue().RunAndWait([] {}, never.get_token()));
  EXPECT_FALSE(ran);
}

// A dialog is open for the worker when the stop comes: the worker goes at once, the
// dialog's answer lands in storage the job shares, and nothing is left dangling.
TEST(UiJobQueue, AStopWhileTheJobRunsDoesNotWaitForIt) {
  UiLoop ui;
  std::stop_source stop;
  std::latch dialogOpen(1);
  std::latch workerGone(1);
  // Starts engaged with 0, so an empty answer after the join can only come from Call returning
  // nothing.
  std::optional<int> answer = std::make_optional(0);
  std::thread worker([&] {
    answer = ui.queue().Call<int>(
        [&] {
          dialogOpen.count_down();
          // The job stays blocked until after the worker has been joined, so the worker cannot
          // have waited for it.
          workerGone.wait();  // the user answers only after the worker has left
          return 7;
        },
        stop.get_token());
  });
  dialogOpen.wait();
  stop.request_stop();
  worker.join();
  EXPECT_FALSE(answer.has_value());
  workerGone.count_down();
  std::stop_source never;
  // A later job that completes shows the blocked job has ended before its latches leave scope.
  ASSERT_TRUE(ui.queue().RunAndWait([] {}, never.get_token())) << "the dialog's job has ended";
}

TEST(UiJobQueue, ClosedQueueDropsJobsAndReleasesWaiters) {
  UiLoop ui;
  ui.Pause(true);
  std::stop_source never;
  std::atomic<bool> ran{false};
  std::thread closer([&] {
    // The sleep lets RunAndWait start waiting first. Close then releases it with false.
    std::this_thread::sleep_for(10ms);
    ui.queue().Post([] {});
    ui.queue().Close();
  });
  EXPECT_FALSE(ui.queue().RunAndWait([&] { ran = true; }, never.get_token()));
  closer.join();
  // Posted after Close, so the job is dropped even once the loop runs again.
  ui.queue().Post([&] { ran = true; });
  ui.Pause(false);
  EXPECT_FALSE(ran);
}

TEST(WorkerPrompts, AsksOnTheUserInterfaceThreadAndAStopCountsAsCancel) {
  UiLoop ui;
  ScriptedPrompts scripted;
  scripted.Answer(PromptAnswer::Yes);
  scripted.AnswerFile(u"/tmp/image.bin");
  std::stop_source stop;
  // The prompts are bound to the stop token. They ask through the queue, on its thread.
  WorkerPrompts prompts(ui.queue(), scripted, stop.get_token());
  PromptAnswer first = PromptAnswer::Cancel;
  FileChoice file;
  std::thread worker([&] {
    first = prompts.Message(u" Are your trying to write value 0 at 0 Address?", PromptIcon::Question,
                            PromptButtons::YesNo);
    file = prompts.OpenFile(FileDialogOptions{u"Bin Files (*.bin)|*.bin||", u".bin", u"", u""});
  });
  worker.join();
  EXPECT_EQ(first, PromptAnswer::Yes);
  EXPECT_EQ(file.answer, PromptAnswer::Ok);
  EXPECT_EQ(file.path, u"/tmp/image.bin");

  // Paused and stopped: both prompts answer Cancel without reaching the scripted prompts, which
  // record only the first message's text.
  ui.Pause(true);
  stop.request_stop();
  EXPECT_EQ(prompts.Message(u"never shown", PromptIcon::Information, PromptButtons::OkCancel), PromptAnswer::Cancel);
  EXPECT_EQ(prompts.SaveFile(FileDialogOptions{}).answer, PromptAnswer::Cancel);
  ui.Pause(false);
  EXPECT_EQ(scripted.texts(), std::vector<std::u16string>{u" Are your trying to write value 0 at 0 Address?"});
}

}  // namespace
}  // namespace zev::utility
