#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZEVUtility/app/utility_app.h"
#include "ZEVUtility/core/scripted_prompts.h"
#include "tests/e2e/process.h"
#include "tests/support/sim_rig.h"
#include "tests/support/temp_dir.h"
#include "tests/utility_core/device_watch_fakes.h"

namespace zev::utility::testing {

// A clock the test sets; each reading adds a millisecond.
class SteppingClock final : public LocalClock {
 public:
  LocalTime Now() override;
  void Set(LocalTime time);

 private:
  std::mutex lock_;
  LocalTime time_{2011, 11, 1, 9, 5, 7, 0};
};

// The current directory for the lifetime of the object.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::filesystem::path& path);
  ~ScopedCurrentDirectory();

 private:
  std::filesystem::path before_;
};

// The program in this process: virtual adapters in-process, scripted prompts (or
// real message boxes), a fresh start folder as the current directory, a set clock.
// Start() builds and shows the main window as the program does after its
// single-instance check.
class UtilityRig {
 public:
  struct Options {
    int adapters = 1;
    bool realPrompts = false;       // QMessageBox and QFileDialog instead of ScriptedPrompts
    UsbBackend* backend = nullptr;  // in place of the in-process adapters
  };
  UtilityRig() : UtilityRig(Options{}) {}
  explicit UtilityRig(Options options);
  ~UtilityRig();

  void Start();
  CZEVUtilityDlg& window() { return instance_->window(); }
  UtilityShell& shell() { return instance_->shell(); }
  bool started() const { return instance_ != nullptr; }

  // Texts of the messages shown so far.
  std::vector<std::u16string> Messages() const { return prompts.texts(); }
  // The log window's text; waits (running the event loop) until it holds `lines` lines.
  QString LogText(int lines = 0);

  // The in-process adapters (none when the rig was given a backend: a real USB path
  // keeps the real clock).
  zev::testing::SimRig& sim() { return *sim_; }

  zev::testing::TempDir startFolder;
  ScriptedPrompts prompts;
  SteppingClock clock;
  CapturingDiagSink diag;
  // Arrivals and removals of the in-process adapters, told by the test (the real USB
  // path uses libusb's).
  FakeHotplug hotplug{true};

 private:
  Options options_;
  std::unique_ptr<zev::testing::SimRig> sim_;
  ScopedCurrentDirectory cwd_;
  std::unique_ptr<UtilityInstance> instance_;
};

// Runs the current test case again in a child process hosted by zev-sim with
// `simOptions` (the child's environment gains `environment`, "NAME=value"). In the
// child, InsideZevSim() is true and the case's body drives the program over the real
// USB path; the parent checks the child's outcome and what zev-sim recorded.
bool InsideZevSim();
// Outside zev-sim: runs the current case again inside a zev-sim started with
// `simOptions`, fails the case unless the child passed, and returns true (the case then
// returns). Inside zev-sim: false, and the case's body runs.
bool RanInsideZevSim(const std::vector<std::string>& simOptions = {});
zev::e2e::ProcessResult RerunUnderZevSim(const std::vector<std::string>& simOptions,
                                         const std::vector<std::string>& environment = {});

// The user-interface thread's heartbeat: ticks every 5 ms while the event loop runs;
// the longest time between two ticks, less the time the thread only waited for a
// processor (the machine is shared), is the longest time the thread was held.
class UiHeartbeat {
 public:
  UiHeartbeat();
  ~UiHeartbeat();
  qint64 longestHeldMs() const { return longestHeldMs_; }

 private:
  QElapsedTimer sinceTick_;
  qint64 waitedBefore_ = 0;
  qint64 longestHeldMs_ = 0;
  QTimer timer_;
};

// A file's bytes read as UTF-16LE text.
std::u16string ReadUtf16Le(const std::string& path);

}  // namespace zev::utility::testing

namespace zev::utility::testing {

// The environment variable that makes the test program a second start of the
// utility (value: the lock directory) instead of running the tests: it runs the
// program's start with scripted prompts and no adapters, prints "message: TEXT" for
// each message and "window opened" if it got that far, and exits with the program's
// status.
inline constexpr char kSecondStartRole[] = "ZEV_TEST_SECOND_START";
int RunSecondStartRole(const char* lockDirectory);

}  // namespace zev::utility::testing
