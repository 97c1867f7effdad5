// The EEPROM page in-process against virtual adapters: what it shows at creation,
// the five operations as a user runs them, the byte edit dialog, lost adapters, and
// the user-interface thread kept free while the worker runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "ZEVUtility/app/eeprom_byte_edit.h"
#include "ZEVUtility/app/eeprom_operations.h"
#include "ZEVUtility/app/lamp.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/rules/hex_dump.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/usb/libusb_backend.h"
#include "sim/units/eeprom_unit.h"
#include "tests/utility_app/eeprom_page_support.h"
#include "tests/utility_app/utility_app_support.h"

namespace zev::utility::testing {
namespace {

namespace fs = std::filesystem;

// Uses plain substring search, so an empty `part` always counts as found.
bool Contains(const std::u16string& text, std::u16string_view part) { return text.find(part) != std::u16string::npos; }

// Byte i holds the low eight bits of i*13+5: byte 0 is 5, byte 1 is 18, and byte 20 is 265, which
// wraps to 9. Because 13 is odd, each run of 256 bytes holds every value exactly once, and the
// pattern repeats every 256 bytes. Any misplaced or shifted byte therefore shows up in a
// comparison.
std::vector<uint8_t> Pattern(uint32_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  return bytes;
}

// The adapter with another part fitted (and its descriptors read from it), before
// the program starts.
void FitPart(UtilityRig& rig, std::vector<uint8_t> content) {
  // Must be called before `rig.Start()`, so the page measures and names the new part when it is
  // created.
  sim::SimAdapter& adapter = rig.sim().adapter();
  // The content is swapped while the adapter is off the bus, so the following Plug presents the
  // new part and its descriptors as one arrival.
  adapter.Unplug();
  adapter.eeprom().Assign(std::move(content));
  adapter.Plug();
}

// Selects operation `index` (a click applies its settings) and starts it.
void RunOperation(UtilityRig& rig, int index) {
  // The radio buttons sit at 1003 plus the operation index: 0 read (1003), 1 save to file (1004),
  // 2 write byte (1005), 3 write file (1006), 4 erase (1007). The click itself applies that
  // operation's settings, such as the default file name.
  QTest::mouseClick(Page(rig).control<QRadioButton>(1003 + index), Qt::LeftButton);
  StartAndWait(rig);
}

// When the byte edit dialog opens, `act` fills it in.
void WhenByteEditShown(std::function<void(ZEVEepromByteEdit&)> act) {
  // The timer is parented to the application, so it lives across the nested event loops that the
  // operation runs. It polls every 5 ms until a visible byte edit dialog exists.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = dynamic_cast<ZEVEepromByteEdit*>(window);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      // The timer is stopped and released before `act` runs. `act` may click buttons or wait
      // inside nested event loops, and a tick arriving meanwhile must not find the same dialog
      // again.
      poll->stop();
      poll->deleteLater();
      act(*dialog);
      return;
    }
  });
  poll->start(5);
}

// The value is filled in before the address, and only the OK click makes the dialog run its
// checks. So the dialog sees both texts exactly as given.
void EnterByte(ZEVEepromByteEdit& dialog, const QString& value, const QString& address) {
  dialog.valueEdit()->setText(value);
  dialog.addressEdit()->setText(address);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
}

// Builds the closing rule of a hex dump: 77 dashes followed by CR LF.
std::u16string Dashes() { return std::u16string(77, u'-') + u"\r\n"; }

TEST(EepromPage, CreationWithAnAdapterShowsItsIdentity) {
  UtilityRig rig;
  rig.Start();
  EEPROMOperations& page = Page(rig);
  // The label text has a space before the colon and spaces around "&&"; the checks compare these
  // strings exactly.
  EXPECT_EQ(Text(rig, 1019), "Device ID : VID_1209 && PID_0002");
  EXPECT_EQ(Text(rig, 1020), "Device Name: Voskar ZEV Display Adapter");
  EXPECT_EQ(Text(rig, 1190), "USB port 1-1, high speed");
  EXPECT_EQ(Text(rig, 1016), "Application Status: Ready");
  EXPECT_EQ(LampOf(rig, 1011), LampColour::Green);
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: N/A");
  EXPECT_EQ(LampOf(rig, 1015), LampColour::Yellow);
  EXPECT_EQ(Text(rig, 1030), " ");
  // The device tag is kept without the label's "Device ID : " prefix and with no space before
  // "&&".
  EXPECT_EQ(page.deviceTag(), u"VID_1209&& PID_0002");
  // The size was measured when the page was created, from the default part fitted to the adapter.
  EXPECT_EQ(page.knownEepromSize(), 512u);
  EXPECT_EQ(page.statusText(), u"");
  // Every control has its id and a name a screen reader says; lamps name their colour.
  for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1011, 1012, 1013, 1014, 1015, 1016, 1019, 1020, 1021,
                 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1032, 1034, 1063, 1076, 1078, 1190}) {
    QWidget* control = page.control<QWidget>(id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_FALSE(control->accessibleName().isEmpty()) << id;
  }
  EXPECT_EQ(page.control<Lamp>(1011)->accessibleDescription(), "green");
  QComboBox* increment = page.control<QComboBox>(1023);
  // The increment box offers "1" through "10", with "1" selected.
  ASSERT_EQ(increment->count(), 10);
  EXPECT_EQ(increment->itemText(0), "1");
  EXPECT_EQ(increment->itemText(9), "10");
  EXPECT_EQ(increment->currentText(), "1");
}

TEST(EepromPage, CreationWithoutAnAdapter) {
  // With zero adapters the page is built in its no-device state.
  UtilityRig rig(UtilityRig::Options{.adapters = 0});
  rig.Start();
  EXPECT_EQ(Text(rig, 1019), "Device ID: No Device Found ");
  EXPECT_EQ(Text(rig, 1020), "Device Name: No Device Found");
  EXPECT_EQ(Text(rig, 1190), "USB port: no adapter found");
  EXPECT_EQ(Text(rig, 1016), "Application Status: Not Ready");
  EXPECT_EQ(LampOf(rig, 1011), LampColour::Red);
  EXPECT_EQ(Page(rig).control<Lamp>(1011)->accessibleDescription(), "red");
  // The shared state records that there is no usable device.
  EXPECT_EQ(rig.shell().shared().DeviceState, kNoUsableDevice);
  // An operation can still be started: the recovery finds nothing.
  RunOperation(rig, 0);
  // A start runs the recovery first, and the recovery fails before the read begins. The failure is
  // shown as the status text and a red result lamp.
  EXPECT_EQ(Page(rig).statusText(), u"No Device Found\r\n");
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Failed");
  EXPECT_EQ(LampOf(rig, 1015), LampColour::Red);
  // After the failed recovery, the ID label loses the trailing space it had at creation.
  EXPECT_EQ(Text(rig, 1019), "Device ID: No Device Found");
}

TEST(EepromPage, ErasedEepromHasNoNameAndTheNoteAfterRecovery) {
  UtilityRig rig;
  // A part of 256 bytes, all 0xFF, is an erased one. The adapter then reports PID 0001 and has no
  // name string.
  FitPart(rig, std::vector<uint8_t>(256, 0xFF));
  rig.Start();
  EXPECT_EQ(Text(rig, 1019), "Device ID : VID_1209 && PID_0001");
  EXPECT_EQ(Text(rig, 1020), "Device Name: No String Found");
  EXPECT_EQ(Page(rig).statusText(), u"");
  // The adapter left and came back: "Start Operation" opens it again and shows it.
  rig.sim().adapter().Unplug();
  rig.sim().adapter().Plug();
  RunOperation(rig, 4);  // erase; "No"
  // The recovery text and the note are written even though the erase itself is then cancelled.
  EXPECT_EQ(Page(rig).statusText(),
            u"Device VID_1209&& PID_0001 is connected \r\n"
            u"[Note] 'Device Name' in GUI appears 'No String Found' when \r\nEEPROM is not Programmed Properly.\r\n\r\n");
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Cancelled");
}

TEST(EepromPage, OperationsShowTheirDescriptionsAndControls) {
  UtilityRig rig;
  rig.Start();
  EEPROMOperations& page = Page(rig);
  // Each case holds an operation index, the description and group title it shows, and whether the
  // supplement label, the file controls and the serial-number controls are visible.
  struct Case {
    int index;
    const char* description;
    const char* group;
    bool supplementShown;
    bool fileControls;
    bool serialControls;
  } cases[] = {
      {1, "This operation saves the EEPROM content to binary File.", "Target Binary File Info", false, true, false},
      {3, "This operation writes EEPROM content from a user specified binary File.", "Multiple Device Program Setting",
       true, false, true},
      {2, "This operation writes one byte at user specified address in EEPROM.", "Supplement Information", true, false,
       false},
      {0, "This operation reads the EEPROM content and displays in GUI.", "Supplement Information", true, false, false},
  };
  // The cases change operation at every step, so each visibility flag has to switch both on and
  // off at least once.
  for (const Case& c : cases) {
    QTest::mouseClick(page.control<QRadioButton>(1003 + c.index), Qt::LeftButton);
    EXPECT_EQ(Text(rig, 1029), c.description);
    EXPECT_EQ(page.control<QGroupBox>(1013)->title(), c.group);
    EXPECT_EQ(page.control<QLabel>(1028)->isVisible(), c.supplementShown) << c.index;
    // These are the file controls: 1076 is the file name edit and 1078 is the browse button.
    for (int id : {1034, 1076, 1063, 1078}) EXPECT_EQ(page.control<QWidget>(id)->isVisible(), c.fileControls) << id;
    for (int id : {1024, 1027, 1021, 1026, 1022, 1032, 1023}) {
      EXPECT_EQ(page.control<QWidget>(id)->isVisible(), c.serialControls) << id;
    }
  }
  // Selecting save again resets the file name edit to its default.
  QTest::mouseClick(page.control<QRadioButton>(1004), Qt::LeftButton);
  EXPECT_EQ(page.control<QLineEdit>(1076)->text(), "Eeprom.bin");
  // The serial-number edits follow the box.
  QTest::mouseClick(page.control<QRadioButton>(1006), Qt::LeftButton);
  // The serial-number edits stay disabled until the auto-increment box 1024 is checked.
  EXPECT_FALSE(page.control<QWidget>(1021)->isEnabled());
  page.control<QCheckBox>(1024)->setChecked(true);
  EXPECT_TRUE(page.control<QWidget>(1021)->isEnabled());
  EXPECT_TRUE(page.control<QWidget>(1023)->isEnabled());
  EXPECT_EQ(Text(rig, 1028), "Please check 'Auto Increment Serial Number' check box for programming multiple devices "
                             "with different serial numbers. ");
}

TEST(EepromPage, ReadShowsTheDumpOfEveryPartSize) {
  // Each part size gets a fresh rig, because FitPart only has effect before Start.
  for (uint32_t size : {128u, 256u, 512u}) {
    UtilityRig rig;
    FitPart(rig, Pattern(size));
    rig.Start();
    RunOperation(rig, 0);
    // The expected status is a header, the size in bytes, then the hex dump of the whole part.
    const std::u16string expected = u"Successfully read The EEPROM contents\r\nEEPROM Size : " +
                                    FromUtf8(std::to_string(size)) + u" Bytes\r\nEEPROM contents::\r\n" +
                                    HexDump(Pattern(size));
    EXPECT_EQ(Page(rig).statusText(), expected) << size;
    EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Passed");
    EXPECT_EQ(LampOf(rig, 1015), LampColour::Green);
    EXPECT_EQ(Text(rig, 1016), "Application Status: Ready");
    EXPECT_EQ(Text(rig, 1030), " ");
    // The dump uses rows of 16 bytes with three-digit hex addresses. For 256 bytes, the last full
    // row is 0F0, and it is followed by an empty 100 row and the dash rule.
    if (size == 256) {
      EXPECT_TRUE(Contains(ToU16(rig.LogText(10)), u"Successfully read The EEPROM contents"));
      EXPECT_TRUE(Contains(expected, u"\r\n0F0|  "));
      EXPECT_TRUE(expected.ends_with(u"\r\n100|  \r\n" + Dashes()));
    }
  }
}

TEST(EepromPage, SaveNamesTheFileByTheRules) {
  struct Case {
    const char16_t* typed;
    // The expected saved name. Cases whose saved name is empty are refused.
    const char* saved;  // empty: refused
  } cases[] = {
      {u"report", "report.bin"},        {u"report.bin", "report.bin"}, {u".bin", ".bin.bin"},
      {u"a:b", ""},                     {u"   ", ""},                   {u"r\u00E9sum\u00E9", "r\xC3\xA9sum\xC3\xA9.bin"},
  };
  for (const Case& c : cases) {
    UtilityRig rig;
    FitPart(rig, Pattern(256));
    rig.Start();
    // The radio click resets the file name, so the typed name has to be set after it.
    QTest::mouseClick(Page(rig).control<QRadioButton>(1004), Qt::LeftButton);
    Page(rig).control<QLineEdit>(1076)->setText(ToQString(c.typed));
    // The operation is started directly, without RunOperation, because a second radio click would
    // replace the typed name.
    StartAndWait(rig);
    const std::string folder = rig.startFolder.path().string();
    if (std::string(c.saved).empty()) {
      // A refused name only produces a message. No operation runs, so the result label stays at
      // N/A.
      EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{u"Please provide valid file name"});
      EXPECT_EQ(Text(rig, 1025), "Last Operation Status: N/A");
      continue;
    }
    // Saved files land in the rig's start folder.
    const std::string path = folder + "/" + c.saved;
    EXPECT_EQ(zev::testing::ReadFileBytes(path), Pattern(256)) << c.saved;
    EXPECT_EQ(Page(rig).statusText(), u"EEPROM content successfully saved in a bin file.\r\nPlease check file '" +
                                          FromUtf8(path) + u"'.\r\n");
    EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Passed");
  }
}

TEST(EepromPage, SaveOverAnExistingFileAsksFirst) {
  UtilityRig rig;
  rig.Start();
  // Creates a three-byte file under the default name, so the save finds an existing file.
  const std::string path = rig.startFolder.Write("Eeprom.bin", std::vector<uint8_t>{1, 2, 3});
  QTest::mouseClick(Page(rig).control<QRadioButton>(1004), Qt::LeftButton);
  // Queues the answer to the overwrite question.
  rig.prompts.Answer(PromptAnswer::Cancel);
  RunOperation(rig, 1);
  const std::u16string question = u"'Eeprom.bin' is already present at location '" +
                                  FromUtf8(rig.startFolder.path().string()) +
                                  u"'. Press 'OK' to over write existing file else 'Cancel'.";
  EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{question});
  // Cancelling the overwrite leaves the result label, the lamp and the existing file exactly as
  // they were.
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: N/A") << "Cancel leaves the labels";
  EXPECT_EQ(LampOf(rig, 1015), LampColour::Yellow);
  EXPECT_EQ(zev::testing::ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));

  // Answering OK lets the save replace the file with the part's current content.
  rig.prompts.Answer(PromptAnswer::Ok);
  RunOperation(rig, 1);
  EXPECT_EQ(zev::testing::ReadFileBytes(path), rig.sim().adapter().eeprom().Copy());
}

TEST(EepromPage, BrowseStartsTheSaveAtOnce) {
  UtilityRig rig;
  rig.Start();
  zev::testing::TempDir elsewhere;
  QTest::mouseClick(Page(rig).control<QRadioButton>(1004), Qt::LeftButton);
  // Queues the answer for the file dialog that the browse button opens.
  rig.prompts.AnswerFile(FromUtf8(elsewhere.File("chosen.bin")));
  // Choosing a file through browse starts the save at once. There is no start click, so the wait
  // below watches the result label instead.
  QTest::mouseClick(Page(rig).control<QPushButton>(1078), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Text(rig, 1025) == "Last Operation Status: Passed"; }));
  // The edit shows only the chosen file's name, while the save goes to the folder that was chosen.
  EXPECT_EQ(Page(rig).control<QLineEdit>(1076)->text(), "chosen.bin");
  EXPECT_EQ(zev::testing::ReadFileBytes(elsewhere.File("chosen.bin")), rig.sim().adapter().eeprom().Copy());
}

TEST(EepromPage, SaveIntoAFolderThatIsGoneFails) {
  UtilityRig rig;
  rig.Start();
  zev::testing::TempDir elsewhere;
  QTest::mouseClick(Page(rig).control<QRadioButton>(1004), Qt::LeftButton);
  // Points at a folder that does not exist, so the file cannot be created and the save fails.
  rig.prompts.AnswerFile(FromUtf8(elsewhere.File("gone/x.bin")));
  QTest::mouseClick(Page(rig).control<QPushButton>(1078), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Text(rig, 1025) == "Last Operation Status: Failed"; }));
  EXPECT_EQ(Page(rig).statusText(), u"Failed to create binary file\r\n");
}

// The byte edit dialog's checks, in their order, each as the user meets them.
TEST(EepromByteEditDialog, ChecksInTheirOrder) {
  // Each case gives the texts typed, the messages expected in order, the answers queued for
  // prompts, and whether OK closes the dialog with `entry`.
  struct Case {
    const char* value;
    const char* address;
    std::vector<std::u16string> messages;
    std::vector<PromptAnswer> answers;
    bool accepted;
    ByteEntry entry;
  } cases[] = {
      {"0xFF", "0x1FF", {}, {}, true, {0xFF, 0x1FF}},
      {"10x5", "0", {u" Please enter valid value in 'Byte Value' edit box"}, {}, false, {}},
      {"1", "A0x5", {u" Please enter valid address in 'Byte Address' edit box"}, {}, false, {}},
      {"1x0", "0", {u"Invalid hexaDecimal value in 'Byte Value' or 'Byte Address' edit box"}, {}, false, {}},
      {"0X12", "0", {u"Invalid hexaDecimal value in 'Byte Value' or 'Byte Address' edit box"}, {}, false, {}},
      {"100", "200", {u" Please enter valid value to be written in EEPROM. It should be in range 0 to 0xFF"}, {}, false,
       {}},
      {"1", "200", {u" Please enter valid address. It should be in range 0 to 0x1FF"}, {}, false, {}},
      {"", "zz", {u" Please enter valid value in 'Byte Value' edit box"}, {}, false, {}},
      {"A5",
       "0",
       {u" Writing value as 0xA5 at Address 0, Can damage device if EEPROM contents are not proper.\r\n Wish to continue?"},
       {PromptAnswer::No},
       false,
       {}},
      {"A5",
       "0",
       {u" Writing value as 0xA5 at Address 0, Can damage device if EEPROM contents are not proper.\r\n Wish to continue?"},
       {PromptAnswer::Yes},
       true,
       {0xA5, 0}},
      {"A5", "1", {}, {}, true, {0xA5, 1}},
  };
  // Each case uses fresh prompts and a fresh dialog, so no answer or text carries over from one
  // case to the next.
  for (const Case& c : cases) {
    ScriptedPrompts prompts;
    for (PromptAnswer answer : c.answers) prompts.Answer(answer);
    ZEVEepromByteEdit dialog(prompts, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "EEPROM Byte Edit");
    // The dialog's controls are found by an object name equal to their id, and each must have a
    // non-empty accessible name.
    for (int id : {1031, 1032, 1021, 1033, 1022, 1034, 1, 2}) {
      QWidget* control = dialog.findChild<QWidget*>(QString::number(id));
      ASSERT_NE(control, nullptr) << id;
      EXPECT_FALSE(control->accessibleName().isEmpty()) << id;
    }
    EXPECT_EQ(dialog.findChild<QWidget*>("1021"), dialog.addressEdit());
    EXPECT_EQ(dialog.findChild<QWidget*>("1021")->accessibleName(), "Byte Address:");
    // Both edits start out as "0".
    EXPECT_EQ(dialog.valueEdit()->text(), "0");
    EXPECT_EQ(dialog.addressEdit()->text(), "0");
    // The dialog is shown first, so that the visibility check after OK can tell an accepted
    // dialog, which closes, from a refused one, which stays open.
    dialog.show();
    EnterByte(dialog, c.value, c.address);
    EXPECT_EQ(prompts.texts(), c.messages) << c.value << " at " << c.address;
    EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.value << " at " << c.address;
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    EXPECT_EQ(dialog.entry().value, c.entry.value);
    EXPECT_EQ(dialog.entry().address, c.entry.address);
    // A refused entry keeps the typed texts. Cancel then rejects the dialog and leaves the entry
    // zeroed.
    if (!c.accepted) {
      EXPECT_EQ(dialog.valueEdit()->text(), c.value) << "the texts stay as typed";
      QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
      EXPECT_EQ(dialog.result(), QDialog::Rejected);
      EXPECT_EQ(dialog.entry().value, 0);
      EXPECT_EQ(dialog.entry().address, 0u);
    }
  }
}

TEST(EepromPage, WriteByteThroughTheDialog) {
  UtilityRig rig;
  rig.Start();
  // The watcher must be set up before the start, because the dialog opens while RunOperation is
  // spinning the event loop.
  WhenByteEditShown([](ZEVEepromByteEdit& dialog) { EnterByte(dialog, "0x5A", "1FF"); });
  RunOperation(rig, 2);
  // The address was typed without a prefix and is still read as hex: 1FF is the part's last byte.
  EXPECT_EQ(rig.sim().adapter().eeprom()[0x1FF], 0x5A);
  EXPECT_EQ(Page(rig).statusText(), u"Successfully written byte in EEPROM\r\n");
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Passed");
}

// Writing value 0 at address 0 draws only the page's own question, which comes after the dialog
// accepts.
TEST(EepromPage, ValueZeroAtAddressZeroAsksFirst) {
  for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    UtilityRig rig;
    rig.Start();
    const std::vector<uint8_t> before = rig.sim().adapter().eeprom().Copy();
    rig.prompts.Answer(answer);
    WhenByteEditShown([](ZEVEepromByteEdit& dialog) { EnterByte(dialog, "0", "0"); });
    RunOperation(rig, 2);
    EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{u" Are your trying to write value 0 at 0 Address?"});
    // Answering No cancels the operation before any EEPROM access: there is no status text, no
    // EEPROM line in the log, the content is unchanged, and the lamp is cyan.
    if (answer == PromptAnswer::No) {
      EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Cancelled");
      EXPECT_EQ(LampOf(rig, 1015), LampColour::Cyan);
      EXPECT_EQ(Page(rig).statusText(), u"");
      EXPECT_FALSE(Contains(ToU16(rig.LogText()), u"EEPROM"));
      EXPECT_EQ(rig.sim().adapter().eeprom().Copy(), before);
    } else {
      EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Passed");
      EXPECT_EQ(rig.sim().adapter().eeprom()[0], 0);
    }
  }
}

// The cases are a file smaller than the 256-byte part, one larger than it, and an empty one.
TEST(EepromPage, WriteFileCases) {
  zev::testing::TempDir files;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<std::u16string> messages;
    const char* last;
    const char16_t* statusPart;
    bool written;
  } cases[] = {
      {"short", std::vector<uint8_t>(100, 0x42), {}, "Last Operation Status: Passed",
       u"EEPROM Size : 256 Bytes, Data written from bin File :: 100 (initial)Bytes \r\n", true},
      {"bigger", std::vector<uint8_t>(300, 0x42),
       {u"Write EEPROM from binary file failed. Selected file is bigger than EEPROM Size."},
       "Last Operation Status: Failed",
       u"Write EEPROM from binary file failed. Selected file is bigger than EEPROM size.\r\n", false},
      {"empty", {}, {}, "Last Operation Status: Failed", u"Failed to read binary File\r\n", false},
  };
  for (const Case& c : cases) {
    UtilityRig rig;
    FitPart(rig, Pattern(256));
    rig.Start();
    // The OK answers the "select correct file" warning that every write-file run shows first.
    rig.prompts.Answer(PromptAnswer::Ok);  // the warning
    // Queues the file dialog answer, which is the path of the case's file.
    rig.prompts.AnswerFile(FromUtf8(files.Write(std::string(c.what) + ".bin", c.file)));
    RunOperation(rig, 3);
    // The warning always comes first, then any message that belongs to the case.
    std::vector<std::u16string> expectedMessages = {
        u"Make sure to select correct file. This operation can damage device if selected binary file is not correct"};
    expectedMessages.insert(expectedMessages.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(rig.Messages(), expectedMessages) << c.what;
    EXPECT_EQ(Text(rig, 1025), c.last) << c.what;
    EXPECT_TRUE(Contains(Page(rig).statusText(), c.statusPart)) << c.what;
    std::vector<uint8_t> expected = Pattern(256);
    // After a short file is written, the bytes past its end read 0xFF: here bytes 0 to 99 are 0x42
    // and bytes 100 to 255 are 0xFF. Refused files leave the pattern untouched.
    if (c.written) {
      std::fill(expected.begin(), expected.end(), 0xFF);
      std::fill_n(expected.begin(), 100, 0x42);
    }
    EXPECT_EQ(rig.sim().adapter().eeprom().Copy(), expected) << c.what;
  }
}

TEST(EepromPage, WriteFileWarningCancelled) {
  UtilityRig rig;
  rig.Start();
  // Cancelling the opening warning ends the operation as Cancelled, with a cyan lamp.
  rig.prompts.Answer(PromptAnswer::Cancel);
  RunOperation(rig, 3);
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Cancelled");
  EXPECT_EQ(LampOf(rig, 1015), LampColour::Cyan);
}

TEST(EepromPage, SizeUnknownSinceCreationFailsUntilTheAdapterArrives) {
  UtilityRig rig;
  FitPart(rig, Pattern(256));
  // The measurement at creation fails: the controller is stuck for its commands.
  sim::EepromUnit* unit = rig.sim().chip().Find<sim::EepromUnit>();
  // The stuck controller makes the size measurement at page creation fail, so the known size stays
  // 0.
  unit->stuckBusy = true;
  rig.Start();
  EXPECT_EQ(Page(rig).knownEepromSize(), 0u);
  unit->stuckBusy = false;
  zev::testing::TempDir files;
  const std::u16string file = FromUtf8(files.Write("a.bin", std::vector<uint8_t>(16, 1)));
  // Freeing the controller is not enough. Each start still fails with the size unknown, because
  // starting does not measure again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    rig.prompts.Answer(PromptAnswer::Ok);
    rig.prompts.AnswerFile(file);
    RunOperation(rig, 3);
    EXPECT_TRUE(Page(rig).statusText().starts_with(u"Failed to calculate EEPROM size\r\n"));
    EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Failed");
  }
  // Only an arrival measures the part again; here that gives 256 bytes, and the same write then
  // passes.
  Page(rig).OnDeviceArrived();
  EXPECT_EQ(Page(rig).knownEepromSize(), 256u);
  rig.prompts.Answer(PromptAnswer::Ok);
  rig.prompts.AnswerFile(file);
  RunOperation(rig, 3);
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Passed");
}

TEST(EepromPage, VerificationMismatchFails) {
  UtilityRig rig;
  rig.Start();
  // Cell 0x10 does not keep what is written to it, so reading back the 512-byte image differs
  // there and verification fails.
  rig.sim().chip().Find<sim::EepromUnit>()->deadCells = {0x10};
  zev::testing::TempDir files;
  rig.prompts.Answer(PromptAnswer::Ok);
  rig.prompts.AnswerFile(FromUtf8(files.Write("image.bin", std::vector<uint8_t>(512, 0x5A))));
  RunOperation(rig, 3);
  EXPECT_EQ(Page(rig).statusText(), u"Failed to verify EEPROM contents. Try again\r\n");
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Failed");
}

TEST(EepromPage, EraseAsksFirst) {
  UtilityRig rig;
  rig.Start();
  const std::vector<uint8_t> before = rig.sim().adapter().eeprom().Copy();
  // Answering No keeps every byte. Yes then sets all 512 bytes to 0xFF.
  rig.prompts.Answer(PromptAnswer::No);
  RunOperation(rig, 4);
  EXPECT_EQ(rig.Messages(),
            std::vector<std::u16string>{u"This operation will Erase All the contents of EEPROM. \r\nWish to continue?"});
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Cancelled");
  EXPECT_EQ(rig.sim().adapter().eeprom().Copy(), before);
  rig.prompts.Answer(PromptAnswer::Yes);
  RunOperation(rig, 4);
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Passed");
  EXPECT_EQ(rig.sim().adapter().eeprom().Copy(), std::vector<uint8_t>(512, 0xFF));
  EXPECT_EQ(Page(rig).statusText(), u"EEPROM Erase All operation successfully completed\r\n");
}

// While an operation runs: busy line, blinking lamp, "Start Operation" disabled,
// a second start refused by BusyModule.
TEST(EepromPage, BusyDisplayWhileRunning) {
  UtilityRig rig;
  rig.Start();
  EEPROMOperations& page = Page(rig);
  std::vector<QString> busyLines;
  std::vector<LampColour> lamps;
  WhenByteEditShown([&](ZEVEepromByteEdit& dialog) {
    // The worker waits for the dialog: the page is busy meanwhile.
    QTimer* timer = page.findChild<QTimer*>("4097");
    for (int tick = 0; tick < 7; ++tick) {
      // Seven ticks show the gap in the busy line widening on each tick and closing again on the
      // seventh. The lamp alternates cyan and blue, starting with cyan.
      QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
      busyLines.push_back(Text(rig, 1030));
      lamps.push_back(LampOf(rig, 1015));
    }
    EXPECT_EQ(Text(rig, 1016), "Application Status: Busy");
    EXPECT_FALSE(page.control<QPushButton>(1008)->isEnabled());
    EXPECT_EQ(timer->interval(), 200);
    // Cancelling the dialog ends the wait: the operation finishes as Cancelled, the busy line
    // returns to " ", and the timer stops.
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  });
  RunOperation(rig, 2);
  EXPECT_EQ(busyLines, (std::vector<QString>{"Do not unplug USB Cable...", "Do not unplug USB Cable  ...",
                                             "Do not unplug USB Cable    ...", "Do not unplug USB Cable      ...",
                                             "Do not unplug USB Cable        ...",
                                             "Do not unplug USB Cable           ...", "Do not unplug USB Cable..."}));
  EXPECT_EQ(lamps, (std::vector<LampColour>{LampColour::Cyan, LampColour::Blue, LampColour::Cyan, LampColour::Blue,
                                            LampColour::Cyan, LampColour::Blue, LampColour::Cyan}));
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Cancelled");
  EXPECT_EQ(Text(rig, 1030), " ");
  EXPECT_FALSE(page.findChild<QTimer*>("4097")->isActive());
}

// The adapter leaves at ten moments of a file write and of a read: never Passed,
// the operation's own failure text, and the next "Start Operation" after it is back
// recovers it. The user-interface thread keeps running meanwhile.
TEST(EepromPage, UnpluggedDuringOperations) {
  zev::testing::TempDir files;
  const std::u16string file = FromUtf8(files.Write("image.bin", Pattern(512)));
  const std::u16string writeFailures[] = {
      u"Failed to calculate EEPROM size\r\n", u"Write EEPROM from binary file failed\r\n",
      u"Failed to read back the EEPROM contents, hence can not verify. Try again\r\n"};
  qint64 longestGap = 0;
  // The write-file operation (3) and the read (0) are each cut off at ten points.
  for (int operation : {3, 0}) {
    for (int moment = 0; moment < 10; ++moment) {
      UtilityRig rig;
      rig.Start();
      // Transfers of the write: measure (~60), 512 bytes of 5 each, read-back 3 each.
      const int64_t after = operation == 3 ? 5 + moment * 420 : 5 + moment * 160;
      // The adapter drops off the bus after that many transfers; -1 turns this off.
      rig.sim().adapter().faults().unplugAfterTransfers = after;
      if (operation == 3) {
        rig.prompts.Answer(PromptAnswer::Ok);
        rig.prompts.AnswerFile(file);
      }
      {
        // The heartbeat measures the longest time the user-interface thread was held during this
        // run only. The largest value across all twenty runs is kept.
        UiHeartbeat heartbeat;
        RunOperation(rig, operation);
        longestGap = std::max(longestGap, heartbeat.longestHeldMs());
      }
      EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Failed") << operation << " " << moment;
      const std::u16string status = Page(rig).statusText();
      if (operation == 3) {
        // Depending on the stage the unplug hits, the write fails on measuring, writing or reading
        // back, and shows that stage's text.
        EXPECT_TRUE(std::any_of(std::begin(writeFailures), std::end(writeFailures),
                                [&](const std::u16string& text) { return status == text; }))
            << ToUtf8(status) << " at " << moment;
      } else {
        EXPECT_TRUE(status == u"Failed to calculate EEPROM size\r\n" || status == u"Failed to read EEPROM contents\r\n")
            << ToUtf8(status) << " at " << moment;
      }
      // The lost adapter leaves the page Not Ready until a start recovers it.
      EXPECT_EQ(Text(rig, 1016), "Application Status: Not Ready");
      // Back on the bus: the next start recovers it and runs the read.
      rig.sim().adapter().faults().unplugAfterTransfers = -1;
      rig.sim().adapter().Plug();
      // The read after plugging in again must recover the adapter and pass, so a cut-off operation
      // never blocks later ones.
      RunOperation(rig, 0);
      EXPECT_TRUE(Page(rig).statusText().starts_with(u"Successfully read The EEPROM contents"));
      EXPECT_TRUE(Contains(Page(rig).statusText(), u" is connected \r\n"))
          << operation << " " << moment << ": " << ToUtf8(Page(rig).statusText().substr(0, 300));
      EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Passed");
    }
  }
  // The limit applies to the longest hold across all twenty cut-off runs.
  EXPECT_LT(longestGap, 100) << "milliseconds the user-interface thread was held";
  // The longest gap is also recorded in the test report.
  RecordProperty("longest_ui_gap_ms", std::to_string(longestGap));
  std::printf("longest hold of the user-interface thread during the operations: %lld ms\n",
              static_cast<long long>(longestGap));
}

// A close request while the worker waits for the byte edit dialog ends the wait and
// the program.
TEST(EepromPage, CloseRequestEndsADialogWait) {
  UtilityRig rig;
  rig.Start();
  bool shown = false;
  WhenByteEditShown([&](ZEVEepromByteEdit&) {
    shown = true;
    // The close request is posted while the worker is waiting for this dialog.
    rig.shell().shared().PostCloseRequest();
  });
  EEPROMOperations& page = Page(rig);
  // Start is clicked directly instead of through StartAndWait, because the program exits rather
  // than coming back to idle.
  QTest::mouseClick(page.control<QRadioButton>(1005), Qt::LeftButton);
  QTest::mouseClick(page.control<QPushButton>(1008), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return rig.window().exited(); }));
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace zev::utility::testing

namespace zev::utility::testing {
namespace {

// Over the real USB path: the identity from the descriptors zev-sim presents, a read
// at the bus's own pace, and the user-interface thread free meanwhile.
TEST(EepromPageOnZevSim, IdentityAndReadOverUsb) {
  // Outside zev-sim, the test runs itself again under it, passes only if that child exits with 0,
  // and prints the child's output from its first test line onward.
  if (!InsideZevSim()) {
    const zev::e2e::ProcessResult child = RerunUnderZevSim({});
    ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
    std::printf("%s", child.out.substr(child.out.find("[ RUN")).c_str());
    return;
  }
  // This rig reaches the adapter through libusb instead of the virtual adapters.
  LibusbBackend libusb;
  UtilityRig rig(UtilityRig::Options{.backend = &libusb});
  rig.Start();
  EXPECT_EQ(Text(rig, 1019), "Device ID : VID_1209 && PID_0002");
  EXPECT_EQ(Text(rig, 1020), "Device Name: Voskar ZEV Display Adapter");
  EXPECT_EQ(Text(rig, 1016), "Application Status: Ready");
  // Both the total time of the read and the longest hold of the user-interface thread during it
  // are measured.
  qint64 held = 0;
  QElapsedTimer took;
  took.start();
  {
    UiHeartbeat heartbeat;
    RunOperation(rig, 0);
    held = heartbeat.longestHeldMs();
  }
  EXPECT_EQ(Text(rig, 1025), "Last Operation Status: Passed");
  // The part that zev-sim presents holds 512 bytes.
  EXPECT_TRUE(Page(rig).statusText().starts_with(u"Successfully read The EEPROM contents\r\nEEPROM Size : 512 Bytes\r\n"));
  EXPECT_LT(held, 100) << "milliseconds the user-interface thread was held";
  std::printf("read over USB took %lld ms; longest hold of the user-interface thread %lld ms\n",
              static_cast<long long>(took.elapsed()), static_cast<long long>(held));
  // A Yes is queued for the question that Exit asks before the program closes.
  rig.prompts.Answer(PromptAnswer::Yes);
  rig.window().menuAction(kMenuExit)->trigger();
  EXPECT_TRUE(rig.window().exited());
}

}  // namespace
}  // namespace zev::utility::testing
