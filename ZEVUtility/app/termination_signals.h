#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace zev::utility {

// SIGTERM, SIGINT and SIGHUP (a session ending, kill, Ctrl-C in the starting
// terminal) become a close request: the program closes without asking and runs its
// exit clean-up, as when it is told to close. Signals arrive through an event file
// descriptor that the event loop watches. One per process, on the user-interface
// thread; the default handling returns when it goes.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void()> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zev::utility
