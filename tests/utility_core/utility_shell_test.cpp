/*
 * Drives UtilityShell through ShellRig on a simulated adapter whose trace records every transfer.
 * The exit tests check several things once RequestStop has been issued and ExitInSlices succeeds:
 * the transfers after a worker's last marker write are exactly those of a reference bring-up, and
 * the connection is released. They also check that pictures this run wrote are deleted while files
 * already there stay, and that the log is closed. The remaining tests check the order of steps in
 * a page change, and the log entry written when the log editor cannot start.
 */
#include "ZEVUtility/core/utility_shell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>

#include "ZEVUtility/core/scripted_prompts.h"
#include "ZEVUtility/core/ui_job_queue.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/chip/hw_init.h"
#include "device/usb/connection.h"
#include "device/usb/register_access.h"
#include "tests/support/sim_rig.h"
#include "tests/support/temp_dir.h"
#include "tests/utility_core/shell_rig.h"

namespace zev::utility {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Formats the trace events from index from to the end, one line each.
std::vector<std::string> Formatted(const sim::Trace& trace, size_t from) {
  std::vector<std::string> lines;
  for (size_t i = from; i < trace.Events().size(); ++i) lines.push_back(sim::Trace::Format(trace.Events()[i]));
  return lines;
}

// The transfers of one bring-up of an adapter that was brought up at start.
std::vector<std::string> ReferenceBringUp() {
  testing::SimRig sim;
  UtilityDevice device(sim.backend);
  SharedState shared;
  device.OpenAtStart(shared);
  // Marks the trace after opening, so only ExitBringUp's transfers are returned.
  const size_t from = sim.trace().Events().size();
  device.ExitBringUp();
  return Formatted(sim.trace(), from);
}

// A worker in an operation that does not look at its stop request: once the exit
// clean-up has started its transfers fail, so every transfer after the clean-up's
// start is the clean-up's own, and the worker ends on its own failures.
TEST(UtilityShellExit, NoWorkerTouchesTheAdapterOnceTheCleanUpHasStarted) {
  testing::SimRig sim;
  ShellRig rig(sim);
  ASSERT_EQ(rig.shell.device().OpenAtStart(rig.shell.shared()), UtilityDevice::StartResult::Ready);
  std::latch running(1);
  std::atomic<int> transfers{0};
  WorkerThread<int> worker("marker writer", [&](int&, WorkerStop&) {
    UsbDevice* dev = ConnectedDevice(rig.shell.device().ctx());
    // Writes 1, 2, 3 and so on to 0x9080 until a write fails, so the last value written equals the
    // number of successful writes.
    for (uint32_t i = 1; GfxSetRegDW(dev, 0x9080, i) == 0; ++i) {
      transfers.fetch_add(1);
      // After ten writes the test lets the exit begin while the worker is still writing.
      if (i == 10) running.count_down();
    }
  });
  rig.shell.workers().Add(worker);
  worker.Start();
  worker.Post(0);
  running.wait();

  rig.shell.RequestStop();
  ASSERT_TRUE(rig.ExitInSlices());
  const std::vector<sim::TraceEvent>& events = sim.trace().Events();
  size_t lastMarker = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].kind == sim::TraceEvent::Kind::RegWrite && events[i].address == 0x9080) lastMarker = i;
  }
  // The last marker in the trace equals the success count: if writes 1 to 57 succeed, both are 57.
  // This means no failed write after the clean-up began shows up as a marker.
  EXPECT_EQ(events[lastMarker].value, static_cast<uint32_t>(transfers.load()));
  // Everything after the last marker must be the clean-up's bring-up and nothing else.
  EXPECT_EQ(Formatted(sim.trace(), lastMarker + 1), ReferenceBringUp());
  EXPECT_EQ(sim.backend.openTransports, 0) << "the connection is released";
  EXPECT_EQ(ConnectedDevice(rig.shell.device().ctx()), nullptr);
}

TEST(UtilityShellExit, DeletesThePicturesThisRunWroteAndClosesTheLog) {
  testing::SimRig sim;
  ShellRig rig(sim);
  // The file already exists, so WriteIfAbsent leaves it alone, and the exit must keep it because
  // this run did not write it.
  std::ofstream(rig.dir.File("Image_800x600.Bmp")) << "the user's own";
  std::string error;
  const std::vector<uint8_t> bmp = {'B', 'M'};
  for (const DefaultPicture& picture : kDefaultPictures) {
    rig.shell.defaultPictures().WriteIfAbsent(rig.shell.startFolder(), ToUtf8(picture.name), bmp, &error);
  }
  rig.shell.StartLog();
  ASSERT_TRUE(rig.shell.log().fileLoggingOn());
  ASSERT_TRUE(rig.ExitInSlices());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(rig.dir.path())) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(left.at(0), "Image_800x600.Bmp");
  // The closed log file itself stays in the folder.
  EXPECT_EQ(left.at(1).rfind("ZEVToolLog_", 0), 0u);
  EXPECT_EQ(rig.shell.log().LogPath(), "") << "the log file is closed";
}

TEST(UtilityShell, PageChangeSetsActivePageActivatesThenMutes) {
  testing::SimRig sim;
  ShellRig rig(sim);
  rig.shell.device().OpenAtStart(rig.shell.shared());
  sim.ClearTrace();
  // 99 is kept unless the callback runs, so a 0 proves the callback ran.
  size_t writesSeenByActivation = 99;
  rig.shell.PageChanged(kAudioPage, [&] {
    EXPECT_EQ(rig.shell.shared().ActivePage, kAudioPage);
    writesSeenByActivation = sim.trace().Writes().size();
  });
  // The activation callback runs with ActivePage already set and before the mute write. That
  // single write, 0 for the audio page, follows it.
  EXPECT_EQ(writesSeenByActivation, 0u);
  EXPECT_EQ(sim.trace().Writes(), (std::vector<std::pair<uint16_t, uint32_t>>{{0x9034, 0}}));
}

TEST(UtilityShell, OpenLogFileReportsAnEditorThatCannotStart) {
  testing::SimRig sim;
  ShellRig rig(sim);
  rig.shell.StartLog();
  // VISUAL names a program that does not exist. The reported error names only the program part,
  // without its argument.
  setenv("VISUAL", "/nonexistent/zev-editor --wait", 1);
  rig.shell.OpenLogFile();
  unsetenv("VISUAL");
  const std::vector<std::u16string> entries = rig.view.WaitForEntries(1);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].find(u"Cannot open the log file: '/nonexistent/zev-editor' cannot be started "
                            u"(No such file or directory)\r\n"),
            std::u16string::npos);
  // The entry begins with the log's time stamp prefix.
  EXPECT_EQ(entries[0].rfind(u"  TIME STAMP[", 0), 0u);
}

}  // namespace
}  // namespace zev::utility
