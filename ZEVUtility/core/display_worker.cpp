/*
 * Turns the commands posted to the Display page's worker thread into work on the page. Device
 * events and redraw requests run page handlers on the user-interface thread through OnPage, which
 * holds the page only weakly, so a destroyed page is skipped. A lost mode is written straight into
 * the page's CurrentModeCell, which takes its own lock. The destructor undoes Start in reverse
 * order: device events, the command target, then the thread.
 */
#include "ZEVUtility/core/display_worker.h"

#include <condition_variable>
#include <mutex>

#include "ZEVUtility/core/display_page_core.h"

namespace zev::utility {
namespace {

// The pause before a redraw request takes effect, so it runs after the window has
// finished painting; a stop request ends it at once.
void PauseBeforeRedraw(WorkerStop& stop) {
  std::mutex lock;
  // Nothing notifies this variable and the predicate is always false, so the wait ends only at the
  // 10 ms timeout or when the stop token is requested.
  std::condition_variable_any never;
  std::unique_lock held(lock);
  never.wait_for(held, stop.Token(), std::chrono::milliseconds(10), [] { return false; });
}

}  // namespace

DisplayWorker::DisplayWorker(UtilityShell& shell, std::weak_ptr<DisplayPageCore> page)
    : shell_(shell),
      page_(std::move(page)),
      thread_("display page worker", [this](uint8_t& command, WorkerStop& stop) { Handle(command, stop); }) {}

DisplayWorker::~DisplayWorker() {
  // A worker that never started subscribed and attached nothing, so there is nothing to undo.
  if (!started_) return;
  shell_.deviceEvents().Unsubscribe(*this);
  shell_.shared().displayCommands.Detach();
  thread_.RequestStop();
  thread_.WaitStopped(std::chrono::hours(1));
  shell_.workers().Remove(thread_);
}

void DisplayWorker::Start() {
  if (started_) return;
  started_ = true;
  thread_.Start();
  shell_.workers().Add(thread_);
  shell_.deviceEvents().Subscribe(*this);
  shell_.shared().displayCommands.Attach([this](uint8_t command) { Post(command); });
}

void DisplayWorker::OnPage(WorkerStop& stop, void (*job)(DisplayPageCore&)) {
  std::weak_ptr<DisplayPageCore> page = page_;
  shell_.ui().RunAndWait(
      [page, job] {
        if (std::shared_ptr<DisplayPageCore> alive = page.lock()) job(*alive);
      },
      stop.Token());
}

void DisplayWorker::Handle(uint8_t command, WorkerStop& stop) {
  switch (command) {
    case kDisplayDeviceConnected:
      OnPage(stop, [](DisplayPageCore& page) { page.OnDeviceConnected(); });
      break;
    case kDisplayDeviceDisconnected:
      OnPage(stop, [](DisplayPageCore& page) { page.OnDeviceDisconnected(); });
      break;
    case kDisplayRedraw: {
      PauseBeforeRedraw(stop);
      // A stop that arrived during the pause drops the redraw.
      if (stop.StopRequested()) break;
      std::shared_ptr<DisplayPageCore> page = page_.lock();
      // A redraw request that comes before the page is ready is dropped, not kept for later.
      if (page && page->ready()) OnPage(stop, [](DisplayPageCore& p) { p.OnRepaint(); });
      break;
    }
    case kDisplayModeLost:
      if (std::shared_ptr<DisplayPageCore> page = page_.lock()) page->currentMode().Set(kPageModeLost);
      break;
    default:
      break;
  }
}

}  // namespace zev::utility
