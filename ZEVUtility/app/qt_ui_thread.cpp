/*
 * Connects a UiJobQueue to the Qt event loop through a non-blocking eventfd. Each post adds 1 to
 * the counter, the socket notifier sees the descriptor become readable on the user-interface
 * thread, and the pending jobs run there.
 */
#include "ZEVUtility/app/qt_ui_thread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>

namespace zev::utility {

QtUiThread::QtUiThread()
    : eventFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      queue_([fd = eventFd_] { eventfd_write(fd, 1); }),
      notifier_(std::make_unique<QSocketNotifier>(eventFd_, QSocketNotifier::Read)) {
  if (eventFd_ < 0) std::perror("ZEVUtility: eventfd");
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    eventfd_t count = 0;
    eventfd_read(eventFd_, &count);  // re-armed before the jobs run, so later ones wake it again
    queue_.RunPending();
  });
}

QtUiThread::~QtUiThread() {
  // The queue is closed first, so no job is posted or run while the notifier and the descriptor
  // are torn down.
  queue_.Close();
  notifier_.reset();
  if (eventFd_ >= 0) close(eventFd_);
}

}  // namespace zev::utility
