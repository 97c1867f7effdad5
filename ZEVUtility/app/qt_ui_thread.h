#pragma once

#include <QSocketNotifier>
#include <memory>

#include "ZEVUtility/core/ui_job_queue.h"

namespace zev::utility {

// The hand-over to the user-interface thread in the desktop program: jobs wait in a
// UiJobQueue and an event file descriptor wakes the Qt event loop, which runs them.
// Nothing of Qt crosses threads, so the hand-over is as visible to
// ThreadSanitizer as the data it carries. Constructed on the user-interface thread.
class QtUiThread final : public UiThread {
 public:
  QtUiThread();
  ~QtUiThread() override;
  QtUiThread(const QtUiThread&) = delete;
  QtUiThread& operator=(const QtUiThread&) = delete;

  void Post(std::function<void()> job) override { queue_.Post(std::move(job)); }
  bool RunAndWait(std::function<void()> job, std::stop_token stop) override {
    return queue_.RunAndWait(std::move(job), std::move(stop));
  }
  // Drops what is queued and every later job (the shell does this at exit, before
  // the windows the jobs refer to go).
  void Close() { queue_.Close(); }

 private:
  int eventFd_;
  UiJobQueue queue_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zev::utility
