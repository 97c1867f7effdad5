/*
 * Turns termination signals into a callback on the event loop. The handler does nothing but add to
 * an eventfd counter, and the socket notifier reads it on the user-interface thread and calls
 * onSignal_.
 */
#include "ZEVUtility/app/termination_signals.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zev::utility {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Kept global because the signal handler receives no context, which allows only one instance per
// process.
int gSignalFd = -1;

void OnSignal(int) { eventfd_write(gSignalFd, 1); }

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  gSignalFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Without a descriptor no handler is installed, so these signals keep their default action.
  if (gSignalFd < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(gSignalFd, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    eventfd_t count = 0;
    eventfd_read(gSignalFd, &count);
    onSignal_();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls interrupted by one of these signals resume instead of failing
  // with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  // Default actions come back before the descriptor closes, so a late signal no longer reaches it.
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
  notifier_.reset();
  if (gSignalFd >= 0) close(gSignalFd);
  gSignalFd = -1;
}

}  // namespace zev::utility
