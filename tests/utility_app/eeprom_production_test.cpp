// The EEPROM page's device watch and production programming in-process against
// virtual adapters: adapters plugged and unplugged, the box "Auto Increment Serial
// Number", adapters programmed one after the other.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "ZEVUtility/app/eeprom_operations.h"
#include "ZEVUtility/app/lamp.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/rules/device_watch_texts.h"
#include "ZEVUtility/rules/production_checks.h"
#include "ZEVUtility/rules/production_texts.h"
#include "tests/utility_app/eeprom_page_support.h"
#include "tests/utility_app/utility_app_support.h"
#include "tests/utility_core/serial_programming_support.h"

namespace zev::utility::testing {
namespace {

namespace fs = std::filesystem;

// Unplugging the only adapter while nothing runs turns lamp 1011 red and resets the status labels;
// an erased adapter plugged in afterwards turns it green again.
TEST(EepromPageDeviceWatch, RemovalWhileIdleThenArrival) {
  UtilityRig rig;
  rig.Start();
  sim::SimAdapter& adapter = rig.sim().adapter();
  adapter.Unplug();
  rig.hotplug.Notify(AdapterChange::Left);
  ASSERT_TRUE(WaitFor([&] { return LampOf(rig, 1011) == LampColour::Red; }));
  // Kept for later: the status text puts each new message in front, so after the arrival below
  // this removal text is still its tail.
  const std::u16string removed = u"Device VID_1209&& PID_0002 is disconnected \r\n";
  EXPECT_EQ(Page(rig).statusText(), removed);
  EXPECT_EQ(Text(rig, 1016), "Application Status: Not Ready");
  EXPECT_EQ(Text(rig, 1019), "Device ID: No Device Found");
  EXPECT_EQ(Text(rig, 1020), "Device Name: No Device Found ");
  EXPECT_EQ(Text(rig, 1190), "USB port: no adapter found");
  // The shared state records that no usable device is present; the arrival below sets it to
  // kDeviceUsable.
  EXPECT_EQ(rig.shell().shared().DeviceState, kNoUsableDevice);
  EXPECT_TRUE(WaitFor([&] { return rig.LogText().contains("Device VID_1209&& PID_0002 is disconnected"); }));

  // An erased adapter comes: no strings, so the name label says so and the note
  // stands in front of the status text.
  adapter.eeprom().Assign(std::vector<uint8_t>(512, 0xFF));
  // The adapter is plugged first and then announced, in the same order as the removal; the lamp
  // wait gives the page time to handle the notice.
  adapter.Plug();
  rig.hotplug.Notify(AdapterChange::Arrived);
  ASSERT_TRUE(WaitFor([&] { return LampOf(rig, 1011) == LampColour::Green; }));
  EXPECT_EQ(Text(rig, 1020), "Device Name: No String Found");
  EXPECT_EQ(Text(rig, 1019), "Device ID : VID_1209 && PID_0001");
  EXPECT_EQ(Text(rig, 1016), "Application Status: Ready");
  EXPECT_EQ(Text(rig, 1190), "USB port 1-1, high speed");
  // Newest first: the arrival line, then the no-string note, then the earlier removal text.
  EXPECT_EQ(Page(rig).statusText(),
            u"Device VID_1209&& PID_0001 is connected \r\n" + std::u16string(kNoStringNoteOnArrival) + removed);
  // The size comes from the 512 erased bytes assigned above.
  EXPECT_EQ(Page(rig).knownEepromSize(), 512u);
  EXPECT_EQ(rig.shell().shared().DeviceState, kDeviceUsable);
}

// A second adapter while the first is idle ends the program after a single message, and the shared
// counter of such events reads 1.
TEST(EepromPageDeviceWatch, SecondAdapterWhileIdleClosesTheProgram) {
  UtilityRig rig;
  rig.Start();
  rig.sim().AddAdapter();
  rig.hotplug.Notify(AdapterChange::Arrived);
  ASSERT_TRUE(WaitFor([&] { return rig.window().exited(); }));
  EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{std::u16string(kMultipleDevicesText)});
  EXPECT_EQ(rig.shell().shared().MultipleDevices, 1u);
}

// Production on the page: tick the box with an image file, program the adapter,
// start again on the same adapter ("No"), then the next adapter arrives and gets the
// next serial number.
TEST(EepromPageProduction, AdaptersOneAfterTheOther) {
  UtilityRig rig;
  rig.Start();
  EEPROMOperations& page = Page(rig);
  // The image carries SN-0009 as its serial; ticking the box reads the serial back from this file.
  const fs::path image = rig.startFolder.path() / "series.bin";
  WriteBytes(image, ProductionImage("SN-0009"));

  QTest::mouseClick(page.control<QRadioButton>(1006), Qt::LeftButton);  // operation 3
  QCheckBox* box = page.control<QCheckBox>(1024);
  ASSERT_TRUE(box->isVisible());
  // Both answers are queued before the click because the click itself shows the prompts: first a
  // question answered Ok, then the file choice answered with the image path.
  rig.prompts.Answer(PromptAnswer::Ok);
  rig.prompts.AnswerFile(FromUtf8(image.string()));
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_TRUE(box->isChecked());
  QLineEdit* current = page.control<QLineEdit>(1021);
  QLineEdit* maximum = page.control<QLineEdit>(1022);
  EXPECT_EQ(current->text(), "SN-0009");
  // The field's maximum length follows the serial read from the file: seven characters for
  // SN-0009.
  EXPECT_EQ(current->maxLength(), 7);
  EXPECT_TRUE(current->isEnabled());
  maximum->setText(QStringLiteral("SN-000F"));

  // A refusal first: increment 2 from SN-000E passes the maximum.
  current->setText(QStringLiteral("SN-000E"));
  // SN-000E plus 2 gives SN-0010, which is above SN-000F, so the start is refused before anything
  // is written.
  page.control<QComboBox>(1023)->setCurrentIndex(1);
  StartAndWait(rig);
  EXPECT_EQ(rig.Messages().back(), kNoNextSerialText);
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: N/A") << "the labels stay";
  current->setText(QStringLiteral("SN-0009"));
  page.control<QComboBox>(1023)->setCurrentIndex(0);

  StartAndWait(rig);
  // The adapter gets the serial that was current, and both the file and the field move on by one:
  // SN-0009 is written, SN-000A waits for the next adapter.
  ASSERT_TRUE(WaitFor([&] { return rig.Messages().back() == ProductionMessageFor(kProductionSuccessSubCode)->text; }));
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Passed");
  EXPECT_EQ(SerialIn(rig.sim().adapter().eeprom().bytes()), "SN-0009");
  EXPECT_EQ(SerialIn(FileBytes(image)), "SN-000A");
  EXPECT_EQ(current->text(), "SN-000A");

  StartAndWait(rig);  // the same adapter: asked about SN-0009, "No"
  EXPECT_EQ(rig.Messages().back(), ReprogramQuestion(u"SN-0009"));
  // A cancelled run writes nothing: the file keeps SN-000A, as the next adapter's serial below
  // shows.
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Cancelled");

  // The next adapter.
  rig.sim().adapter().Unplug();
  rig.hotplug.Notify(AdapterChange::Left);
  // The lamp must turn red before the next adapter is added, so only one adapter is present at a
  // time; two at once end the program, as the test above shows.
  ASSERT_TRUE(WaitFor([&] { return LampOf(rig, 1011) == LampColour::Red; }));
  sim::SimAdapter& next = rig.sim().AddAdapter();
  rig.hotplug.Notify(AdapterChange::Arrived);
  ASSERT_TRUE(WaitFor([&] { return LampOf(rig, 1011) == LampColour::Green; }));
  StartAndWait(rig);
  // The file reaching SN-000B marks the end of the run; if it never does, the last message is
  // printed.
  ASSERT_TRUE(WaitFor([&] { return SerialIn(FileBytes(image)) == "SN-000B"; }))
      << ToUtf8(rig.Messages().back());
  EXPECT_EQ(SerialIn(next.eeprom().bytes()), "SN-000A");
  EXPECT_EQ(current->text(), "SN-000B");
  // Adapter 0 is the first one, unplugged above, still holding SN-0009.
  EXPECT_EQ(SerialIn(rig.sim().adapter(0).eeprom().bytes()), "SN-0009");
}

// One byte of a valid image is overwritten; ticking the box then fails with the bad-serial-length
// message, and the box stays clear with the serial field disabled and empty.
TEST(EepromPageProduction, BadImageFileLeavesTheBoxUnticked) {
  UtilityRig rig;
  rig.Start();
  EEPROMOperations& page = Page(rig);
  std::vector<uint8_t> bytes = ProductionImage("SN-0009");
  bytes[0x36] = 0xFF;
  const fs::path image = rig.startFolder.path() / "bad.bin";
  WriteBytes(image, bytes);
  QTest::mouseClick(page.control<QRadioButton>(1006), Qt::LeftButton);
  rig.prompts.Answer(PromptAnswer::Ok);
  rig.prompts.AnswerFile(FromUtf8(image.string()));
  QCheckBox* box = page.control<QCheckBox>(1024);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(rig.Messages().back(), kBadSerialLengthText);
  EXPECT_FALSE(page.control<QLineEdit>(1021)->isEnabled());
  EXPECT_EQ(page.control<QLineEdit>(1021)->text(), "");
}

}  // namespace
}  // namespace zev::utility::testing
