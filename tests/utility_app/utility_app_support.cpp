/*
 * Test support for running the utility inside a test process. SteppingClock steps a millisecond
 * per reading, and ScopedCurrentDirectory changes the working directory and restores it.
 * UtilityRig builds and shows the main window over in-process simulated adapters or a given
 * backend, and UiHeartbeat measures how long the UI thread was held. Other helpers rerun the
 * current case under zev-sim, decode UTF-16LE files and play the second-start role in a child
 * process. A rig's Start() must come before window() or shell(), both of which dereference the
 * instance it creates.
 */
#include "tests/utility_app/utility_app_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <fstream>

#include "ZEVUtility/rules/utf16.h"
#include "tests/e2e/zev_sim_run.h"

namespace zev::utility::testing {

LocalTime SteppingClock::Now() {
  std::lock_guard lock(lock_);
  LocalTime now = time_;
  // The reading returned is the one before the step. The millisecond wraps from 999 to 0 without
  // touching the seconds, so 9:05:07.999 is followed by 9:05:07.000.
  time_.millisecond = (time_.millisecond + 1) % 1000;
  return now;
}

void SteppingClock::Set(LocalTime time) {
  std::lock_guard lock(lock_);
  time_ = time;
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& path)
    : before_(std::filesystem::current_path()) {
  // before_ is captured in the initializer list before the change, so the destructor can return to
  // it.
  std::filesystem::current_path(path);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing if the earlier directory is gone; a
  // failure is ignored.
  std::filesystem::current_path(before_, ignored);
}

UtilityRig::UtilityRig(Options options)
    : options_(options),
      sim_(options.backend == nullptr ? std::make_unique<zev::testing::SimRig>(sim::ChipVariant::SiliconRev1(),
                                                                               options.adapters)
                                      : nullptr),
      cwd_(startFolder.path()) {}

// The program goes first, while the prompts, diag sink, clock, hotplug and adapters it was given
// still exist.
UtilityRig::~UtilityRig() { instance_.reset(); }

void UtilityRig::Start() {
  UtilityLaunch launch;
  launch.backend = options_.backend != nullptr ? options_.backend : &sim_->backend;
  // The fake hotplug is wired only to the in-process adapters; a given backend gets none.
  if (options_.backend == nullptr) launch.hotplug = &hotplug;
  launch.prompts = options_.realPrompts ? nullptr : &prompts;
  launch.diag = &diag;
  launch.log.clock = &clock;
  instance_ = std::make_unique<UtilityInstance>(launch);
  // If building the instance already asked the window to end, it is left unshown and no exposure
  // wait runs.
  if (window().endRequested()) return;
  window().show();
  if (!QTest::qWaitForWindowExposed(&window())) ADD_FAILURE() << "the main window was not shown";
}

QString UtilityRig::LogText(int lines) {
  QElapsedTimer waited;
  waited.start();
  // Runs the event loop in 10 ms slices until the document holds `lines` blocks or 60 s have
  // passed. A Qt document always has at least one block, so 0 or 1 returns at once.
  while (window().logWindow()->document()->blockCount() < lines && waited.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return window().logWindow()->toPlainText();
}

namespace {

// Nanoseconds the calling thread has spent waiting for a processor (0 where the
// system does not say).
qint64 RunQueueWaitNs() {
  std::ifstream stats("/proc/thread-self/schedstat");
  long long onCpu = 0;
  long long waiting = 0;
  stats >> onCpu >> waiting;
  // The second field of schedstat is run-queue wait. If the file is missing or unreadable, the
  // stream fails and 0 is returned, so nothing is subtracted.
  return stats ? waiting : 0;
}

}  // namespace

UiHeartbeat::UiHeartbeat() : waitedBefore_(RunQueueWaitNs()) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    const qint64 waited = RunQueueWaitNs();
    // Example: 40 ms between ticks, 30 of them spent waiting for a processor, counts as 10 ms
    // held. The division truncates to whole milliseconds.
    longestHeldMs_ = std::max(longestHeldMs_, (sinceTick_.nsecsElapsed() - (waited - waitedBefore_)) / 1000000);
    sinceTick_.restart();
    waitedBefore_ = waited;
  });
  sinceTick_.start();
  timer_.start(5);
}

UiHeartbeat::~UiHeartbeat() { timer_.stop(); }

bool InsideZevSim() { return std::getenv("ZEV_SIM_CTL") != nullptr; }

bool RanInsideZevSim(const std::vector<std::string>& simOptions) {
  // In the child this returns false, so the case body runs instead of starting zev-sim again.
  if (InsideZevSim()) return false;
  const zev::e2e::ProcessResult child = RerunUnderZevSim(simOptions);
  EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
  return true;
}

zev::e2e::ProcessResult RerunUnderZevSim(const std::vector<std::string>& simOptions,
                                         const std::vector<std::string>& environment) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The child is started through env so that the NAME=value entries enter its environment.
  std::vector<std::string> command = {"env"};
  command.insert(command.end(), environment.begin(), environment.end());
  command.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
  // The filter names exactly the current suite and case, so the child runs only this one.
  command.push_back(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name());
  return zev::e2e::RunZevSim(simOptions, command);
}

std::u16string ReadUtf16Le(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Each byte is cast to uint8_t before the shift, so a byte of 0x80 or more is not
    // sign-extended. Bytes 0x41 0x00 give u'A'; an odd trailing byte is dropped.
    text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  }
  return text;
}

}  // namespace zev::utility::testing

namespace zev::utility::testing {

int RunSecondStartRole(const char* lockDirectory) {
  // 125 marks failure to enter the lock directory, which also serves as this copy's start folder.
  if (chdir(lockDirectory) != 0) return 125;  // the start folder of a copy that gets its window
  zev::testing::SimRig noAdapters(sim::ChipVariant::SiliconRev1(), 0);
  ScriptedPrompts prompts;
  CapturingDiagSink diag;
  UtilityLaunch launch;
  launch.backend = &noAdapters.backend;
  FakeHotplug hotplug(true);
  launch.hotplug = &hotplug;
  launch.prompts = &prompts;
  launch.diag = &diag;
  launch.lockDirectory = lockDirectory;
  launch.log.reporter = [](const std::string&) {};
  // The line appears only if the program got as far as its window.
  launch.whileRunning = [](CZEVUtilityDlg&) { std::printf("window opened\n"); };
  const int status = RunZevUtility(launch);
  for (const std::u16string& text : prompts.texts()) std::printf("message: %s\n", ToUtf8(text).c_str());
  // The flush pushes the message lines into the pipe before the status is returned.
  std::fflush(stdout);
  return status;
}

}  // namespace zev::utility::testing
