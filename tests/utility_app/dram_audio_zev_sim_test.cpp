// The DRAM and Audio pages over the real USB path: zev-sim hosts the adapter at the
// port speed it is given, libusb finds it, and the pages see what a person would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>

#include "ZEVUtility/app/audio_operations.h"
#include "device/usb/libusb_backend.h"
#include "tests/e2e/process.h"
#include "tests/e2e/zev_sim_run.h"
#include "tests/utility_app/dram_page_support.h"

namespace zev::utility::testing {
namespace {

using zev::e2e::ProcessResult;
using Runs = std::vector<std::pair<int32_t, uint32_t>>;

// One combination in full mode: 533 MHz with 75 ohm.
void ChooseOneCombinationInFullMode(DramPageUnderTest& dram) {
  dram.Click(1099);
  dram.Click(1098);
  dram.Click(1097);
  dram.Click(1091);
}

// A high-speed port: the estimate's question, "Yes", the countdown from 1:29:59; Stop.
TEST(DramPageOnZevSim, FullCheckOnAHighSpeedPort) {
  if (RanInsideZevSim({"--speed", "high"})) return;
  LibusbBackend libusb;
  UtilityRig rig(UtilityRig::Options{.backend = &libusb});
  rig.Start();
  DramPageUnderTest dram(rig);
  ChooseOneCombinationInFullMode(dram);
  rig.prompts.Answer(PromptAnswer::Yes);
  dram.Hold();
  dram.Click(1085);
  EXPECT_EQ(rig.Messages().back(),
            u"This operation will take approximately 1 Hour and 30 Minutes. \r\nDo you want to continue?");
  EXPECT_EQ(dram.page().timeLeft(), (DramTimeLeft{1, 29, 59}));
  EXPECT_EQ(dram.Text(1109), "This operation will take approximately 1 Hour and 30 Minutes. \r\n");
  EXPECT_EQ(dram.Find<QProgressBar>(1108)->maximum(), 1000);
  const size_t before = rig.Messages().size();
  dram.Click(1101);
  dram.Release();
  ASSERT_TRUE(dram.WaitForOutcome(before));
  EXPECT_EQ(dram.runs(), (Runs{{3, 1}}));
  EXPECT_EQ(rig.Messages().back(), u" Operation Aborted.. ");
}

// A SuperSpeed port: the longest estimate; "No" leaves the page idle.
TEST(DramPageOnZevSim, FullCheckOnASuperSpeedPortDeclined) {
  if (RanInsideZevSim({"--speed", "super"})) return;
  LibusbBackend libusb;
  UtilityRig rig(UtilityRig::Options{.backend = &libusb});
  rig.Start();
  DramPageUnderTest dram(rig);
  ChooseOneCombinationInFullMode(dram);
  rig.prompts.Answer(PromptAnswer::No);
  dram.Click(1085);
  EXPECT_EQ(rig.Messages().back(),
            u"This operation will take approximately 4 Hours and 15 Minutes. \r\nDo you want to continue?");
  QTest::qWait(100);
  EXPECT_TRUE(dram.runs().empty());
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: N/A");
  EXPECT_FALSE(dram.Find<QWidget>(1108)->isVisible());
  EXPECT_TRUE(dram.Find<QWidget>(1085)->isEnabled());
  EXPECT_EQ(rig.shell().shared().busyModule.Read(), kBusyNone);
}

// The defaults over USB: nine quick runs in order, and they pass.
TEST(DramPageOnZevSim, DefaultsPass) {
  if (RanInsideZevSim()) return;
  LibusbBackend libusb;
  UtilityRig rig(UtilityRig::Options{.backend = &libusb});
  rig.Start();
  DramPageUnderTest dram(rig);
  const size_t before = rig.Messages().size();
  dram.Click(1085);
  EXPECT_EQ(dram.Find<QProgressBar>(1108)->maximum(), 900);
  ASSERT_TRUE(dram.WaitForOutcome(before));
  EXPECT_EQ(dram.runs(), (Runs{{2, 0}, {3, 0}, {4, 0}, {2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}}));
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: Passed ");
}

// Auto Detect with I2S: `zev-sim ctl audio` switches the input from 48 to 44.1 kHz and
// the page logs the change at the timer's next tick.
TEST(AudioPageOnZevSim, FollowsTheRateZevSimPlays) {
  if (RanInsideZevSim()) return;
  LibusbBackend libusb;
  UtilityRig rig(UtilityRig::Options{.backend = &libusb});
  rig.Start();
  rig.window().sheet()->setCurrentIndex(kAudioPage);
  AudioOperations* page = rig.window().sheet()->audioPage();
  page->findChild<QComboBox*>("1111")->setCurrentIndex(0);  // "Auto Detect"
  page->findChild<QAbstractButton*>("1115")->click();
  ASSERT_TRUE(WaitUntil([&] { return rig.LogText().contains("HDMI Audio enabled successfully"); }, 10000));
  const ProcessResult ctl = zev::e2e::RunProcess({ZEV_SIM_BIN, "ctl", "audio", "i2s0", "44100"}, std::chrono::seconds(10));
  ASSERT_EQ(ctl.exitCode, 0) << ctl.out << ctl.err;
  EXPECT_TRUE(WaitUntil([&] { return rig.LogText().contains("Fs Changed old=48 new=44"); }, 20000));
}

}  // namespace
}  // namespace zev::utility::testing
