// The DRAM page in-process over a virtual adapter: the runs a choice makes, in order,
// with the clock index and termination each is given; what a check shows while it
// runs and when it ends (passed, mismatch, stopped, device gone); the Exit button and
// the busy claim around it; the device events; the page going away during a check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTextEdit>

#include "ZEVUtility/app/lamp.h"
#include "ZEVUtility/app/qt_text.h"
#include "device/chip/device_open.h"
#include "device/chip/registers.h"
#include "device/usb/connection.h"
#include "tests/support/dram_faults.h"
#include "tests/utility_app/dram_page_support.h"

namespace zev::utility::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using Runs = std::vector<std::pair<int32_t, uint32_t>>;

LampColour LightOf(DramPageUnderTest& dram, int id) { return dram.Find<Lamp>(id)->colour(); }

TEST(DramPage, InitialStateAsTheUserFindsIt) {
  UtilityRig rig;
  rig.Start();
  DramPageUnderTest dram(rig);
  EXPECT_TRUE(dram.Find<QRadioButton>(1089)->isChecked()) << "All Frequencies";
  EXPECT_TRUE(dram.Find<QRadioButton>(1093)->isChecked()) << "All ODT";
  for (int odt : {1090, 1091, 1092, 1093}) EXPECT_FALSE(dram.Find<QRadioButton>(odt)->isEnabled());
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: N/A");
  EXPECT_EQ(dram.Text(1107), "Device Status : Connected");
  EXPECT_EQ(LightOf(dram, 1106), LampColour::Green);
  EXPECT_EQ(LightOf(dram, 1000), LampColour::Yellow);
  EXPECT_EQ(dram.Find<Lamp>(1000)->accessibleDescription(), "yellow");
  for (int hidden : {1104, 1108, 1109, 1094, 1095, 1086}) {
    EXPECT_FALSE(dram.Find<QWidget>(hidden)->isVisible()) << hidden;
  }
  for (int shown : {1085, 1101, 1096, 1097, 1088, 1089, 1090, 1091, 1092, 1093, 1099, 1098, 1105, 1000, 1106, 1107}) {
    EXPECT_TRUE(dram.Find<QWidget>(shown)->isVisible()) << shown;
  }
  EXPECT_EQ(dram.Find<QAbstractButton>(1085)->text(), "Start RAM Check  Operation");
  EXPECT_EQ(dram.Find<QAbstractButton>(1101)->text(), "Stop RAM Check  Operation");
  for (QWidget* control : dram.page().findChildren<QWidget*>()) {
    if (!control->objectName().isEmpty() && !control->objectName().startsWith("qt_")) {
      EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    }
  }

  // Advanced mode: the ODT group usable, "All ODT" chosen; cleared, the choice stays.
  dram.Click(1098);
  for (int odt : {1090, 1091, 1092, 1093}) EXPECT_TRUE(dram.Find<QRadioButton>(odt)->isEnabled());
  dram.Click(1090);
  dram.Click(1098);
  EXPECT_FALSE(dram.Find<QRadioButton>(1090)->isEnabled());
  EXPECT_TRUE(dram.Find<QRadioButton>(1090)->isChecked());
}

// All frequencies and all terminations, quick: nine runs, ODT outer and frequency inner.
// While the check runs the controls and Exit are disabled and DRAM owns the device;
// afterwards everything is usable again and the Display page is told to set its mode.
TEST(DramPage, DefaultsRunNineChecksInOrderAndPass) {
  UtilityRig rig;
  rig.Start();
  std::atomic<int> modeResets{0};
  rig.shell().shared().displayCommands.Attach([&](uint8_t command) {
    if (command == 0xC8) ++modeResets;
  });
  DramPageUnderTest dram(rig);
  dram.Hold();
  dram.Click(1085);
  ASSERT_TRUE(WaitUntil([&] { return !rig.window().exitButton()->isEnabled(); })) << "Exit disabled during a check";
  EXPECT_EQ(rig.shell().shared().busyModule.Read(), kBusyDram);
  EXPECT_EQ(dram.Find<QProgressBar>(1108)->maximum(), 900);
  EXPECT_TRUE(dram.Find<QProgressBar>(1108)->isVisible());
  EXPECT_TRUE(dram.Find<QLabel>(1104)->isVisible());
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: Processing ");
  for (int id : {1085, 1098, 1099, 1086}) EXPECT_FALSE(dram.Find<QWidget>(id)->isEnabled()) << id;
  // The animation moves on every 100 ms.
  ASSERT_TRUE(WaitUntil([&] { return dram.Text(1104).endsWith("  ..."); }, 20000)) << dram.Text(1104).toStdString();
  EXPECT_TRUE(dram.Text(1104).startsWith(" Memory Check is In Progress"));
  // Menu File/Exit still asks.
  rig.window().menuAction(kMenuExit)->trigger();
  EXPECT_EQ(rig.Messages().back(), u"Do you really want to quit?");
  const size_t before = rig.Messages().size();

  dram.Release();
  ASSERT_TRUE(dram.WaitForOutcome(before));
  EXPECT_EQ(dram.runs(), (Runs{{2, 0}, {3, 0}, {4, 0}, {2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}}));
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: Passed ");
  EXPECT_EQ(rig.Messages().back(), u"Memory check completed successfully for frequency 400, 533, 667 MHz\n\r");
  EXPECT_EQ(LightOf(dram, 1000), LampColour::Green);
  for (int hidden : {1104, 1108, 1109}) EXPECT_FALSE(dram.Find<QWidget>(hidden)->isVisible()) << hidden;
  ASSERT_TRUE(WaitUntil([&] { return dram.Find<QWidget>(1085)->isEnabled(); }));
  for (int id : {1085, 1098, 1099, 1086}) EXPECT_TRUE(dram.Find<QWidget>(id)->isEnabled()) << id;
  EXPECT_EQ(modeResets.load(), 1);
  EXPECT_THAT(rig.LogText(1).toStdString(),
              HasSubstr("[DRAM] TIME STAMP"));
  EXPECT_THAT(rig.LogText(1).toStdString(),
              HasSubstr("Memory check completed successfully for frequency 400, 533, 667 MHz"));
  EXPECT_EQ(dram.page().results(), u"Memory check completed successfully for frequency 400, 533, 667 MHz\n\r\n\r");
}

TEST(DramPage, OneFrequencyWithOneTermination) {
  UtilityRig rig;
  rig.Start();
  DramPageUnderTest dram(rig);
  dram.Click(1098);  // advanced mode
  dram.Click(1097);  // 533 MHz
  dram.Click(1091);  // 75 Ohm
  const size_t before = rig.Messages().size();
  dram.Click(1085);
  ASSERT_TRUE(dram.WaitForOutcome(before));
  EXPECT_EQ(dram.runs(), (Runs{{3, 1}}));
  EXPECT_EQ(rig.Messages().back(), u"Memory check completed successfully for frequency 533 MHz with ODT 75 ohm\n\r");
  EXPECT_EQ(dram.page().results(), u"Memory check completed successfully for frequency 533 MHz with ODT 75 ohm\n\r\n\r");
}

// One group at "All": that group's three values with the other's one.
TEST(DramPage, OneGroupAllRunsItsThreeValues) {
  const struct {
    int frequency;
    int odt;
    Runs runs;
    std::u16string line;
  } cases[] = {
      {1089, 1092, {{2, 2}, {3, 2}, {4, 2}},
       u"Memory check completed successfully for frequency 400, 533, 667 MHz with ODT 150 ohm\n\r"},
      {1096, 1093, {{2, 0}, {2, 1}, {2, 2}}, u"Memory check completed successfully for frequency 400 MHz\n\r"},
  };
  for (const auto& c : cases) {
    UtilityRig rig;
    rig.Start();
    DramPageUnderTest dram(rig);
    dram.Click(1098);
    dram.Click(c.frequency);
    dram.Click(c.odt);
    const size_t before = rig.Messages().size();
    dram.Click(1085);
    ASSERT_TRUE(dram.WaitForOutcome(before));
    EXPECT_EQ(dram.Find<QProgressBar>(1108)->maximum(), 300);
    EXPECT_EQ(dram.runs(), c.runs);
    EXPECT_EQ(rig.Messages().back(), c.line);
  }
}

// A bad word at 0x10000, the word address line 16 selects: quick mode names it and the
// pin that line reaches. (A stuck address line alone goes unseen by a check that fills
// all of memory before it reads: the aliased word holds the same pattern.)
TEST(DramPage, QuickMismatchNamesAddressAndPin) {
  UtilityRig rig;
  rig.Start();
  zev::testing::DramFaults(rig.sim()).AddBadCell(0x10000, 0, 1ull << 56);
  DramPageUnderTest dram(rig);
  dram.Click(1098);
  dram.Click(1088);  // 667 MHz
  dram.Click(1092);  // 150 Ohm
  const size_t before = rig.Messages().size();
  dram.Click(1085);
  ASSERT_TRUE(dram.WaitForOutcome(before));
  EXPECT_EQ(dram.runs(), (Runs{{4, 2}}));
  const std::u16string line =
      u"Memory check failed for frequency 667 MHz with ODT 150 ohm at address 10000. Please Check Pin 17 from ZEV to "
      u"Memory\n\r";
  EXPECT_EQ(rig.Messages().back(), line);
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: Failed ");
  EXPECT_EQ(LightOf(dram, 1000), LampColour::Red);
  EXPECT_THAT(rig.LogText(1).toStdString(), HasSubstr("at address 10000. Please Check Pin 17 from ZEV to Memory"));

  // With all frequencies the first failing run ends the sequence and is named.
  const size_t again = rig.Messages().size();
  dram.Click(1089);
  dram.Click(1085);
  ASSERT_TRUE(dram.WaitForOutcome(again));
  EXPECT_EQ(rig.Messages().back(),
            u"Memory check failed for frequency 400 MHz with ODT 150 ohm at address 10000. Please Check Pin 17 from ZEV "
            u"to Memory\n\r");
  EXPECT_EQ(dram.page().results(), rig.Messages().back() + u"\n\r" + line + u"\n\r") << "newest first";
}

// Stop ends the check at its next word; Stop again, or after the end, changes nothing.
TEST(DramPage, StopAbortsTheRunningCheck) {
  UtilityRig rig;
  rig.Start();
  DramPageUnderTest dram(rig);
  dram.Hold();
  dram.Click(1085);
  ASSERT_TRUE(WaitUntil([&] { return !dram.runs().empty(); }));
  const size_t before = rig.Messages().size();
  dram.Click(1101);
  dram.Click(1101);
  dram.Release();
  ASSERT_TRUE(dram.WaitForOutcome(before));
  EXPECT_EQ(dram.runs().size(), 1u) << "no run after the stopped one";
  EXPECT_EQ(rig.Messages().back(), u" Operation Aborted.. ");
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: Aborted ");
  EXPECT_EQ(LightOf(dram, 1000), LampColour::Cyan);
  EXPECT_EQ(dram.page().results(), u"Operation Aborted.. \n\r\n\r");
  const size_t after = rig.Messages().size();
  dram.Click(1101);
  QTest::qWait(50);
  EXPECT_EQ(rig.Messages().size(), after);

  // The stop does not carry over into the next check.
  ASSERT_TRUE(WaitUntil([&] { return dram.Find<QWidget>(1085)->isEnabled(); }));
  dram.Click(1085);
  ASSERT_TRUE(dram.WaitForOutcome(after));
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: Passed ");
}

// The adapter leaves during a check: the device error, no result line; after it comes
// back (the device watch re-opens the connection and tells the page) a check passes.
TEST(DramPage, UnpluggedDuringACheckThenUsableAfterReplug) {
  UtilityRig rig;
  rig.Start();
  DramPageUnderTest dram(rig);
  dram.Hold();
  dram.Click(1085);
  ASSERT_TRUE(WaitUntil([&] { return !dram.runs().empty(); }));
  const size_t before = rig.Messages().size();
  rig.sim().adapter().Unplug();
  rig.shell().deviceEvents().Publish(DeviceEvent::Disconnected);
  EXPECT_EQ(dram.Text(1107), "Device Status : Disconnected");
  EXPECT_EQ(LightOf(dram, 1106), LampColour::Red);
  dram.Release();
  ASSERT_TRUE(dram.WaitForOutcome(before));
  EXPECT_EQ(rig.Messages().back(), u" Device IO Error, Please check device connection.");
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: Failed ");
  EXPECT_EQ(LightOf(dram, 1000), LampColour::Red);
  EXPECT_EQ(dram.page().results(), u"") << "no result line";

  rig.sim().adapter().Plug();
  LibCloseConnection(rig.shell().device().ctx());
  ASSERT_EQ(LibOpenConnection(rig.shell().device().ctx()), 0);
  rig.shell().deviceEvents().Publish(DeviceEvent::Connected);
  EXPECT_EQ(dram.Text(1107), "Device Status : Connected");
  EXPECT_EQ(LightOf(dram, 1106), LampColour::Green);
  ASSERT_TRUE(WaitUntil([&] { return dram.Find<QWidget>(1085)->isEnabled(); }));
  const size_t again = rig.Messages().size();
  dram.Click(1085);
  ASSERT_TRUE(dram.WaitForOutcome(again));
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: Passed ");
}

// Another page owns the device: the busy box, nothing starts, the controls stay usable.
TEST(DramPage, RefusedWhileAnotherPageOwnsTheDevice) {
  UtilityRig rig;
  rig.Start();
  DramPageUnderTest dram(rig);
  rig.shell().shared().busyModule.Claim(kBusyEeprom);
  dram.Click(1085);
  EXPECT_EQ(rig.Messages().back(), u"Busy In processing for Module: EEPROM ");
  EXPECT_TRUE(dram.runs().empty());
  for (int id : {1085, 1098, 1099, 1086}) EXPECT_TRUE(dram.Find<QWidget>(id)->isEnabled()) << id;
  EXPECT_FALSE(dram.Find<QWidget>(1104)->isVisible());
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: N/A");
  EXPECT_EQ(rig.shell().shared().busyModule.Read(), kBusyEeprom);
  QTest::qWait(50);
  EXPECT_TRUE(dram.runs().empty());
}

// Full mode on the in-process adapter (high speed): the duration question; "No" leaves
// the page idle; "Yes" counts down from the estimate, once a second.
TEST(DramPage, FullModeAsksAndCountsDown) {
  UtilityRig rig;
  rig.Start();
  DramPageUnderTest dram(rig);
  dram.Click(1099);
  dram.Click(1098);
  dram.Click(1096);
  dram.Click(1090);
  rig.prompts.Answer(PromptAnswer::No);
  dram.Click(1085);
  const std::u16string question =
      u"This operation will take approximately 1 Hour and 30 Minutes. \r\nDo you want to continue?";
  EXPECT_EQ(rig.Messages().back(), question);
  EXPECT_EQ(rig.prompts.shown().back().buttons, PromptButtons::YesNo);
  EXPECT_EQ(rig.prompts.shown().back().icon, PromptIcon::Question);
  QTest::qWait(50);
  EXPECT_TRUE(dram.runs().empty());
  EXPECT_EQ(dram.Text(1105), "Last Operation Status: N/A");
  EXPECT_EQ(rig.shell().shared().busyModule.Read(), kBusyNone);

  dram.Hold();
  rig.prompts.Answer(PromptAnswer::Yes);
  dram.Click(1085);
  EXPECT_EQ(dram.Find<QProgressBar>(1108)->maximum(), 1000);
  EXPECT_EQ(dram.Text(1109), "This operation will take approximately 1 Hour and 30 Minutes. \r\n");
  EXPECT_EQ(dram.page().timeLeft(), (DramTimeLeft{1, 29, 59}));
  ASSERT_TRUE(WaitUntil([&] { return dram.Text(1109).contains("Approximate"); }, 20000));
  EXPECT_EQ(dram.Text(1109),
            "Currently verifying memory location 0 \r\nApproximate time remaining 1 Hr 29 Min 58 Sec(it can change "
            "dynamically)");
  const size_t before = rig.Messages().size();
  dram.Click(1101);
  dram.Release();
  ASSERT_TRUE(dram.WaitForOutcome(before));
  EXPECT_EQ(dram.runs(), (Runs{{2, 0}}));
  EXPECT_FALSE(dram.Find<QWidget>(1109)->isVisible());
}

// The page goes away with a check running: the check is told to stop, ends at its
// next word and its thread is waited for, so the worker's clean-up (bring-up, device
// released, Exit usable) has run when the page is gone.
TEST(DramPage, DestroyedDuringACheckStopsAndWaits) {
  UtilityRig rig;
  rig.Start();
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  auto page = std::make_unique<DRAMOperations>(rig.shell());
  page->SetMemoryCheck([&](UsbDevice* dev, const MemoryCheckRequest& request, OperationProgress& observer) {
    started = true;
    while (!observer.StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const MemoryCheckOutcome outcome = UtilMemoryCheck(dev, request, observer);
    ended = outcome.result == MemoryCheckResult::Stopped;
    return outcome;
  });
  page->EnsureCreated();
  page->findChild<QAbstractButton*>("1085")->click();
  ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
  rig.sim().ClearTrace();
  page.reset();
  EXPECT_TRUE(ended.load()) << "the check ended as stopped before the page was gone";
  EXPECT_EQ(rig.shell().shared().busyModule.Read(), kBusyNone);
  EXPECT_FALSE(rig.sim().trace().Writes(HW_CFG, HW_CFG).empty()) << "the bring-up after the check ran";
  EXPECT_THAT(rig.shell().workers().Running(), Not(Contains("DRAM page worker"))) << "no longer registered";
}

}  // namespace
}  // namespace zev::utility::testing
