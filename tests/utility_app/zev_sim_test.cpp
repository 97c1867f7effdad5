// The program over the real USB path: libusb finds the virtual adapter zev-sim
// hosts, and zev-sim's trace shows what reached it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <thread>

#include "device/usb/libusb_backend.h"
#include "tests/e2e/zev_sim_run.h"
#include "tests/utility_app/utility_app_support.h"

namespace zev::utility::testing {
namespace {

namespace fs = std::filesystem;
using zev::e2e::ProcessResult;

// Values written to a register, in order, from a zev-sim trace; `reg` as the trace
// names it, "HW_CFG(0x3008)".
std::vector<uint32_t> WrittenValues(const std::string& tracePath, const std::string& reg) {
  std::ifstream trace(tracePath);
  const std::string write = "[1] W " + reg + " = ";
  std::vector<uint32_t> values;
  for (std::string line; std::getline(trace, line);) {
    if (line.starts_with(write)) values.push_back(static_cast<uint32_t>(std::stoul(line.substr(write.size(), 8), nullptr, 16)));
  }
  return values;
}

// Lite resets among the HW_CFG writes: one per bring-up.
size_t BringUps(const std::string& tracePath) {
  size_t count = 0;
  for (uint32_t value : WrittenValues(tracePath, "HW_CFG(0x3008)")) count += value & 1;
  return count;
}

// The page changes reach the adapter over USB; the exit runs the bring-up once more.
TEST(UtilityOnZevSim, PageChangesWriteTheAudioMuteOverUsb) {
  if (!InsideZevSim()) {
    const std::string trace = zev::e2e::ProcessTempPath("utility-mute-trace.txt");
    const ProcessResult child = RerunUnderZevSim({"--trace", trace});
    ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
    EXPECT_EQ(WrittenValues(trace, "HDMI_CORE[0x00D](0x9034)"), (std::vector<uint32_t>{2, 0, 2, 2, 0}));
    EXPECT_EQ(BringUps(trace), 2u) << "at start and at exit";
    fs::remove(trace);
    return;
  }
  LibusbBackend libusb;
  UtilityRig rig(UtilityRig::Options{.backend = &libusb});
  rig.Start();
  ASSERT_EQ(rig.shell().shared().DeviceState, kDeviceUsable);
  for (int page : {kDisplayPage, kAudioPage, kDramPage, kEepromPage, kAudioPage}) {
    rig.window().sheet()->setCurrentIndex(page);
  }
  rig.prompts.Answer(PromptAnswer::Yes);
  QTest::mouseClick(rig.window().exitButton(), Qt::LeftButton);
  EXPECT_TRUE(rig.window().exited());
}

TEST(UtilityOnZevSim, WithoutAnAdapterNothingFails) {
  if (!InsideZevSim()) {
    const ProcessResult child = RerunUnderZevSim({"--adapters", "0"});
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    EXPECT_THAT(child.out, ::testing::HasSubstr("ERROR:  GfxHwInit() failed calling ZEVLRST"))
        << "the exit's bring-up ran and failed at its first step";
    return;
  }
  LibusbBackend libusb;
  UtilityRig rig(UtilityRig::Options{.backend = &libusb});
  rig.Start();
  EXPECT_EQ(rig.shell().shared().DeviceState, kNoUsableDevice);
  for (int page : {kAudioPage, kDisplayPage}) rig.window().sheet()->setCurrentIndex(page);
  rig.prompts.Answer(PromptAnswer::Yes);
  rig.window().menuAction(kMenuExit)->trigger();
  EXPECT_TRUE(rig.window().exited());
  EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{u"Do you really want to quit?"});
}

// The program itself, unmodified: started under zev-sim, told to end with SIGTERM
// (as a session ending does), it closes without asking, runs its exit clean-up and
// leaves its (empty) log file behind.
TEST(UtilityOnZevSim, TheProgramEndsCleanlyWhenTerminated) {
  zev::testing::TempDir dir;
  const std::string trace = dir.File("trace.txt");
  zev::e2e::Process program;
  std::string error;
  ASSERT_TRUE(program.Start({ZEV_SIM_BIN, "--trace", trace, "--", "env", "-C", dir.path().string(),
                             "QT_QPA_PLATFORM=offscreen", "ZEV_UTILITY_LOCK_DIR=" + dir.path().string(), ZEVUTILITY_BIN},
                            &error))
      << error;
  auto logFile = [&]() -> std::string {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind("ZEVToolLog_", 0) == 0) return entry.path().string();
    }
    return {};
  };
  QElapsedTimer waited;
  waited.start();
  while (logFile().empty() && waited.elapsed() < 120000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(logFile().empty()) << "the program did not get to its log";
  program.Signal(SIGTERM);
  const ProcessResult result = program.Finish(std::chrono::seconds(120));
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(BringUps(trace), 2u) << result.out;
  EXPECT_THAT(result.out, ::testing::HasSubstr("TOTAL:: 0x9D000001")) << "the utility's own diagnostics";
  EXPECT_EQ(fs::file_size(logFile()), 0u);
}

}  // namespace
}  // namespace zev::utility::testing
