// The Display page in-process over a virtual adapter: what it shows at creation, the
// rectangle and the pictures on the captured screen, the mode set only when needed,
// device events, "Scan Monitor", "Browse Image" with every file of the BMP suite and
// monitors with broken EDIDs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ZEVUtility/rules/display_texts.h"
#include "ZEVUtility/rules/edid_conformity.h"
#include "ZEVUtility/rules/edid_report.h"
#include "ZEVUtility/rules/picture_list.h"
#include "ZEVUtility/rules/rectangle_colours.h"
#include "ZEVUtility/rules/test_card.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/chip/registers.h"
#include "sim/devices/board.h"
#include "sim/devices/monitor.h"
#include "tests/support/bmp_suite.h"
#include "tests/support/display_mode.h"
#include "tests/support/monitor_edids.h"
#include "tests/support/picture_compare.h"
#include "ZEVUtility/app/dialog_layout.h"
#include "tests/utility_app/display_page_support.h"

namespace zev::utility::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

QString Lines(std::u16string_view text) { return ToQString(text).replace("\r\n", "\n"); }

QStringList QList(const std::vector<std::u16string>& entries) {
  QStringList list;
  for (const std::u16string& entry : entries) list << ToQString(entry);
  return list;
}

// Mode sets the adapter saw: each programs the controller's horizontal size once.
size_t ModeSets(zev::testing::SimRig& sim) { return sim.trace().Writes(DC_HSIZE, DC_HSIZE).size(); }

// The active area of what the monitor shows: the frame buffer's pixels, from the top
// left (modes with borders show them right and below).
sim::RgbPicture Captured(UtilityRig& rig) {
  const sim::ScanOut shown = zev::testing::Capture(rig.sim());
  EXPECT_EQ(shown.status, sim::ScanOutStatus::Shown) << shown.Describe();
  const PageMode mode = rig.window().sheet()->displayPage()->core()->currentMode().Get();
  if (mode.width <= 0 || mode.height <= 0 || static_cast<uint32_t>(mode.width) > shown.picture.width ||
      static_cast<uint32_t>(mode.height) > shown.picture.height) {
    return shown.picture;
  }
  sim::RgbPicture active(static_cast<uint32_t>(mode.width), static_cast<uint32_t>(mode.height));
  for (uint32_t y = 0; y < active.height; ++y) {
    for (uint32_t x = 0; x < active.width; ++x) active.SetPixel(x, y, shown.picture.Pixel(x, y));
  }
  return active;
}

TEST(DisplayPage, CreatedWithAMonitorShowsItsReportAndTimings) {
  DisplayPageRig d;
  d.Open();
  const EdidReport expected = EdidReportShow(sim::DefaultMonitorEdid());

  EXPECT_EQ(d.LampColour(kMonitorLamp), "green");
  EXPECT_EQ(d.LampColour(kAdapterLamp), "green");
  EXPECT_EQ(d.Text(kMonitorStatusText), "Monitor Connection: OK");
  EXPECT_EQ(d.Text(kAdapterStatusText), "ZEV Device Status: OK");
  EXPECT_EQ(d.Text(kEdidBox), Lines(expected.edidBox));
  EXPECT_EQ(d.Entries(kTimingList), QList(expected.timings.entries));
  EXPECT_EQ(d.List(kTimingList)->currentText(), "              1920 x 1080 @ 60Hz (Preferred Mode)");
  EXPECT_EQ(d.Text(kWidthBox), " 1920 ");
  EXPECT_EQ(d.Text(kHeightBox), " 1080 ");
  EXPECT_EQ(d.Text(kXBox), " 0 ");
  EXPECT_EQ(d.Text(kYBox), " 0 ");
  EXPECT_EQ(d.Entries(kPictureList), QStringList({"Image_1280x1024.Bmp", "Image_1440x900.Bmp", "Image_1920x1080.Bmp",
                                                  "Image_640x480.Bmp", "Image_800x600.Bmp"}));
  EXPECT_EQ(d.List(kPictureList)->currentText(), "Image_1920x1080.Bmp") << "the preferred size's picture";
  EXPECT_EQ(d.Entries(kColourList), QStringList({"RED", "GREEN", "BLUE", "WHITE", "BLACK"}));
  EXPECT_EQ(d.List(kColourList)->currentText(), "RED");

  // "Select Picture" ticked: the picture group on, the rectangle group off.
  EXPECT_TRUE(d.Check(kSelectPicture)->isChecked());
  EXPECT_FALSE(d.Check(kSelectRectangle)->isChecked());
  for (int id : {kSelectPicture, kSelectRectangle, kStartOperation, kStopOperation, kScanMonitor, kPictureList,
                 kBrowseImage}) {
    EXPECT_TRUE(d.Enabled(id)) << id;
  }
  for (int id : {kXBox, kYBox, kWidthBox, kHeightBox, kColourList, kXLabel, kColourLabel}) EXPECT_FALSE(d.Enabled(id)) << id;
  d.Tick(kSelectRectangle);
  EXPECT_FALSE(d.Check(kSelectPicture)->isChecked());
  for (int id : {kXBox, kYBox, kWidthBox, kHeightBox, kColourList}) EXPECT_TRUE(d.Enabled(id)) << id;
  EXPECT_FALSE(d.Enabled(kPictureList));
  d.Tick(kSelectRectangle);  // unticking changes nothing else
  EXPECT_TRUE(d.Enabled(kXBox));
  d.Tick(kSelectPicture);
  EXPECT_FALSE(d.Check(kSelectRectangle)->isChecked());
  EXPECT_FALSE(d.Enabled(kXBox));
  EXPECT_TRUE(d.Enabled(kBrowseImage));

  // A timing chosen: X and Y back to 0, Width and Height from its mode.
  d.Box(kXBox)->setText("30");
  d.SelectTiming(800, 600, 60);
  EXPECT_EQ(d.Text(kXBox), " 0 ");
  EXPECT_EQ(d.Text(kWidthBox), " 800 ");
  EXPECT_EQ(d.Text(kHeightBox), " 600 ");

  // The preview shows the monitor picture, scaled into the area.
  EXPECT_TRUE(d.page->preview()->scaled());
  EXPECT_EQ(d.page->preview()->image().size(), QSize(320, 240));
  EXPECT_EQ(d.page->preview()->image().pixel(0, 0) & 0xFFFFFF, kCardBorder);

  // The report goes to the log, module 2; the raw dump does not.
  const QString log = d.rig.LogText(2);
  EXPECT_THAT(log.toStdString(), HasSubstr("[DISPLAY] TIME STAMP["));
  EXPECT_THAT(log.toStdString(), HasSubstr("Monitor Information:"));
  EXPECT_THAT(log.toStdString(), ::testing::Not(HasSubstr("Raw EDID Info")));
  EXPECT_TRUE(d.rig.Messages().empty());
}

TEST(DisplayPage, EveryControlHasItsIdAndAName) {
  DisplayPageRig d;
  d.Open();
  const int ids[] = {kPreviewArea, kMonitorLamp, kMonitorStatusText, kAdapterLamp, kAdapterStatusText, kEdidBox,
                     kTimingList,  kSelectRectangle, kColourLabel,  kColourList,  kHeightLabel, kHeightBox,
                     kWidthLabel,  kWidthBox,     kXLabel,      kXBox,          kYLabel,     kYBox,
                     kSelectPicture, kPictureList, kBrowseImage, kScanMonitor, kStartOperation, kStopOperation};
  for (int id : ids) {
    QWidget* control = d.page->findChild<QWidget*>(QString::number(id));
    ASSERT_NE(control, nullptr) << id;
    EXPECT_FALSE(control->accessibleName().isEmpty()) << id;
  }
  for (QGroupBox* group : d.page->findChildren<QGroupBox*>()) EXPECT_FALSE(group->accessibleName().isEmpty());
  EXPECT_EQ(d.Get<QPushButton>(kStartOperation)->text(), "Start Operation");
  EXPECT_EQ(d.Check(kSelectRectangle)->text(), "Select Rectangle");
  EXPECT_EQ(d.page->findChild<QLabel*>(QString::number(kColourLabel))->text(), "Color:");
  // Layout in dialog units of the page's font.
  const DialogUnits& units = UnitsOf(d.page->font());
  EXPECT_EQ(d.page->control(kScanMonitor)->geometry(), QRect(units.X(316), units.Y(269), units.X(122), units.Y(18)));
}

// A rectangle on the captured screen with the rest black; the same timing again sets
// no mode, a lost mode (the DRAM page's 0xC8) or "Stop Operation" makes the next
// drawing set it again.
TEST(DisplayPage, RectangleOnTheScreenAndTheModeSetOnlyWhenNeeded) {
  DisplayPageRig d;
  d.Open();
  d.Tick(kSelectRectangle);
  d.SetRectangle("100", " 5 0", "200", "120");
  d.List(kColourList)->setCurrentIndex(1);  // GREEN
  d.rig.sim().ClearTrace();
  d.Click(kStartOperation);
  EXPECT_TRUE(d.rig.Messages().empty()) << ToUtf8(d.rig.Messages().at(0));
  EXPECT_EQ(ModeSets(d.rig.sim()), 1u);
  sim::RgbPicture want = zev::testing::Filled(1920, 1080, 0x000000);
  for (uint32_t y = 50; y < 170; ++y) {
    for (uint32_t x = 100; x < 300; ++x) want.SetPixel(x, y, 0x00FF00);
  }
  EXPECT_TRUE(zev::testing::SamePicture(Captured(d.rig), want));
  // The preview: the whole buffer in the colour, unscaled.
  EXPECT_FALSE(d.page->preview()->scaled());
  EXPECT_EQ(d.page->preview()->image().pixel(319, 239) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(d.page->core()->previewState(), PreviewState::RectangleColour);
  // The window restored (0xC6 to the worker): shortly after, the preview is drawn again
  // from the page's state.
  d.page->preview()->Show(TestCard(8, 8), true);
  d.rig.window().sheet()->NotifyWindowRestored();
  EXPECT_TRUE(DisplayPageRig::WaitUntil([&] { return !d.page->preview()->scaled(); }));
  EXPECT_EQ(d.page->preview()->image().pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_TRUE(d.LogContaining("Rectangle (X = 100, Y = 50, Width = 200 and Height = 120) Drawn Successfully \nat Display "
                        "settings :: 1920  x 1080  @ 60Hz"));

  d.rig.sim().ClearTrace();
  d.Click(kStartOperation);
  EXPECT_EQ(ModeSets(d.rig.sim()), 0u) << "the same timing is not set again";

  d.rig.shell().shared().displayCommands.Send(0xC8);
  EXPECT_TRUE(DisplayPageRig::WaitUntil([&] { return d.page->core()->currentMode().Get() == kPageModeLost; }));
  d.Click(kStartOperation);
  EXPECT_EQ(ModeSets(d.rig.sim()), 1u) << "after the chip was re-initialised";

  d.Click(kStopOperation);
  EXPECT_EQ(d.page->core()->currentMode().Get(), kNoPageMode);
  EXPECT_EQ(d.LampColour(kMonitorLamp), "green");
  d.rig.sim().ClearTrace();
  d.Click(kStartOperation);
  EXPECT_EQ(ModeSets(d.rig.sim()), 1u) << "after Stop Operation";
  EXPECT_TRUE(d.rig.Messages().empty());
  EXPECT_TRUE(d.Enabled(kStartOperation));
  EXPECT_EQ(d.rig.shell().shared().busyModule.Read(), kBusyNone);
}

// The rectangle checks as the page runs them, on a 1366 x 768 monitor (its own mode
// and the 1280 x 1024 table mode): the first failing check's message, or the drawing.
TEST(DisplayPage, RectangleChecksInTheirOrder) {
  DisplayPageRig d;
  d.rig.sim().adapter().board().ConnectMonitor(sim::MonitorBus::Port2, zev::testing::Edid1366x768());
  d.Open();
  d.Tick(kSelectRectangle);
  struct Case {
    uint32_t modeWidth, modeHeight;
    const char *x, *y, *width, *height;
    const char16_t* message;  // empty: drawn
  };
  const Case cases[] = {
      {1280, 1024, " 1 0 ", "0", "100", "100", u""},
      {1280, 1024, "", "0", "100", "100", u"Please enter valid values for X-Position and Width."},
      {1280, 1024, "-10", "0", "100", "100", u"Please enter only decimal values for X-Position and Width."},
      {1280, 1024, "5", "0", "100", "100", u"Please enter X-Position and Width as multiple of 10."},
      {1280, 1024, "0", "0", "0", "100", u"Please enter valid value for Width."},
      {1280, 1024, "100", "0", "1200", "100", u"X-Position + Width should not be greater than 1280."},
      {1280, 1024, "0", "0", "100", "0", u"Please enter valid value for Height."},
      {1280, 1024, "0", "1000", "100", "30", u"Y-Position + Height should not be greater than 1024."},
      {1366, 768, "0", "0", "1366", "768", u""},
      {1366, 768, "10", "0", "1366", "10", u"X-Position + Width should not be greater than 1366."},
      {1366, 768, "0", "0", "1365", "10", u"Please enter X-Position and Width as multiple of 10."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + "," + c.y + "," + c.width + "," + c.height);
    d.SelectTiming(c.modeWidth, c.modeHeight, 60);
    d.SetRectangle(c.x, c.y, c.width, c.height);
    const size_t before = d.rig.Messages().size();
    d.Click(kStartOperation);
    const std::vector<std::u16string> messages = d.rig.Messages();
    if (c.message[0] == u'\0') {
      EXPECT_EQ(messages.size(), before);
    } else {
      ASSERT_EQ(messages.size(), before + 1);
      EXPECT_EQ(ToUtf8(messages.back()), ToUtf8(c.message));
    }
  }
  // The full-width rectangle on the 1366-wide mode: the whole screen red.
  d.SelectTiming(1366, 768, 60);
  d.SetRectangle("0", "0", "1366", "768");
  d.Click(kStartOperation);
  EXPECT_TRUE(zev::testing::SamePicture(Captured(d.rig), zev::testing::Filled(1366, 768, 0xFF0000)));
}

// Each default picture drawn at its own size appears on the screen pixel for pixel; a
// file of a default picture's name that is there already is drawn as it stands and
// kept; only what the page wrote is recorded for deletion at exit.
TEST(DisplayPage, DefaultPicturesPixelExactAndWrittenOnlyWhenAbsent) {
  DisplayPageRig d;
  const sim::RgbPicture users = zev::testing::Filled(800, 600, 0x0000FF);
  const std::string usersFile = d.rig.startFolder.File("Image_800x600.Bmp");
  std::string error;
  ASSERT_TRUE(WriteBmp24File(users, usersFile, &error)) << error;
  const auto usersBytes = fs::file_size(usersFile);
  d.Open();
  for (const DefaultPicture& picture : kDefaultPictures) {
    SCOPED_TRACE(ToUtf8(picture.name));
    d.SelectTiming(picture.width, picture.height, 60);
    d.SelectPicture(ToQString(picture.name));
    d.Click(kStartOperation);
    EXPECT_TRUE(d.rig.Messages().empty()) << ToUtf8(d.rig.Messages().at(0));
    const bool theUsers = picture.width == 800;
    EXPECT_TRUE(zev::testing::SamePicture(Captured(d.rig), theUsers ? users : TestCard(picture.width, picture.height)));
    EXPECT_EQ(d.List(kPictureList)->toolTip().toStdString(), d.rig.startFolder.File(ToUtf8(picture.name)));
    EXPECT_EQ(d.page->core()->previewState(), PreviewState::DrawnPicture);
  }
  EXPECT_EQ(fs::file_size(usersFile), usersBytes) << "the user's file is kept as it was";
  std::vector<std::string> written = d.rig.shell().defaultPictures().written();
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{d.rig.startFolder.File("Image_1280x1024.Bmp"),
                                               d.rig.startFolder.File("Image_1440x900.Bmp"),
                                               d.rig.startFolder.File("Image_1920x1080.Bmp"),
                                               d.rig.startFolder.File("Image_640x480.Bmp")}));
  EXPECT_TRUE(d.LogContaining("Image Image_640x480.Bmp successfully drawn\nat Display settings :: 640  x 480  @ 60Hz"));
}

// A 1366 x 768 monitor: the picture list offers Image_1280x1024.Bmp, and drawing it
// on the monitor's own mode reports the mismatch; the next drawing sets the mode again.
TEST(DisplayPage, PictureOfAnotherSizeReportsTheMismatch) {
  DisplayPageRig d;
  d.rig.sim().adapter().board().ConnectMonitor(sim::MonitorBus::Port2, zev::testing::Edid1366x768());
  d.Open();
  EXPECT_EQ(d.List(kTimingList)->currentText(), "              1366 x 768 @ 60Hz (Preferred Mode)");
  EXPECT_EQ(d.List(kPictureList)->currentText(), "Image_1280x1024.Bmp");
  d.rig.sim().ClearTrace();
  d.Click(kStartOperation);
  const std::u16string mismatch = u"Resolution mismatch, Please select Image of Resolution 1366x768.\r\n";
  EXPECT_EQ(d.rig.Messages(), std::vector<std::u16string>{mismatch});
  EXPECT_EQ(ModeSets(d.rig.sim()), 1u);
  EXPECT_EQ(d.page->core()->currentMode().Get(), (PageMode{0, 0, 60}));
  EXPECT_TRUE(d.LogContaining("Resolution mismatch, Please select Image of Resolution 1366x768.\n"));
  d.Click(kStartOperation);
  EXPECT_EQ(ModeSets(d.rig.sim()), 2u);
}

// Unplugging: both lamps red, " No Monitor Connected..." and only "None"; plugging in
// again (the device watch re-opens the connection first) restores the list.
TEST(DisplayPage, UnplugAndReplugThroughTheDeviceEvents) {
  DisplayPageRig d;
  d.Open();
  const QStringList timings = d.Entries(kTimingList);
  UtilityShell& shell = d.rig.shell();

  d.rig.sim().adapter().Unplug();
  shell.deviceEvents().Publish(DeviceEvent::Disconnected);
  ASSERT_TRUE(DisplayPageRig::WaitUntil([&] { return d.Text(kEdidBox) == " No Monitor Connected..."; }));
  EXPECT_EQ(d.LampColour(kAdapterLamp), "red");
  EXPECT_EQ(d.LampColour(kMonitorLamp), "red");
  EXPECT_EQ(d.Text(kAdapterStatusText), "ZEV Device Status: NG");
  EXPECT_EQ(d.Text(kMonitorStatusText), "Monitor Connection: NG");
  EXPECT_EQ(d.Text(kEdidBox), " No Monitor Connected...");
  EXPECT_EQ(d.Entries(kTimingList), QStringList({"None"}));
  EXPECT_EQ(d.List(kTimingList)->currentText(), "None");
  EXPECT_EQ(d.Text(kWidthBox), " 0 ");
  for (int id : {kStartOperation, kStopOperation, kSelectPicture, kPictureList, kXBox}) EXPECT_FALSE(d.Enabled(id)) << id;
  EXPECT_EQ(d.page->core()->previewState(), PreviewState::NoMonitor);
  EXPECT_EQ(d.page->preview()->image().pixel(0, 0) & 0xFFFFFF, kNoMonitorBorder);

  d.rig.sim().adapter().Plug();
  shell.device().ReleaseConnection();
  ASSERT_EQ(shell.device().OpenAtStart(shell.shared()), UtilityDevice::StartResult::Ready);
  shell.deviceEvents().Publish(DeviceEvent::Connected);
  ASSERT_TRUE(DisplayPageRig::WaitUntil([&] { return d.LampColour(kMonitorLamp) == "green"; }));
  EXPECT_EQ(d.LampColour(kAdapterLamp), "green");
  EXPECT_EQ(d.LampColour(kMonitorLamp), "green");
  EXPECT_EQ(d.Entries(kTimingList), timings);
  EXPECT_EQ(d.List(kTimingList)->currentText(), "              1920 x 1080 @ 60Hz (Preferred Mode)");
  EXPECT_EQ(d.Text(kWidthBox), " 1920 ");
  EXPECT_TRUE(d.Enabled(kStartOperation));
  d.Click(kStartOperation);
  EXPECT_TRUE(d.rig.Messages().empty());
  EXPECT_TRUE(zev::testing::SamePicture(Captured(d.rig), TestCard(1920, 1080)));
}

// "Scan Monitor" after the monitor went: "Monitor not Found.." in the log, the page
// off; with the monitor back, on again with a fresh report.
TEST(DisplayPage, ScanMonitorFollowsTheMonitor) {
  DisplayPageRig d;
  d.Open();
  d.rig.sim().adapter().board().ConnectMonitor(sim::MonitorBus::None);
  d.Click(kScanMonitor);
  EXPECT_EQ(d.LampColour(kMonitorLamp), "red");
  EXPECT_EQ(d.Text(kEdidBox), " Monitor Not Found.. ");
  EXPECT_EQ(d.Entries(kTimingList), QStringList({"None"}));
  EXPECT_FALSE(d.Enabled(kStartOperation));
  EXPECT_TRUE(d.Enabled(kScanMonitor));
  EXPECT_TRUE(d.LogContaining("Scanning Monitor on request...\n"));
  EXPECT_TRUE(d.LogContaining("Monitor not Found..\n"));

  d.rig.sim().adapter().board().ConnectMonitor(sim::MonitorBus::Port1, zev::testing::Edid1360x768());
  d.Click(kScanMonitor);
  EXPECT_EQ(d.LampColour(kMonitorLamp), "green");
  EXPECT_EQ(d.Text(kEdidBox), Lines(EdidReportShow(zev::testing::Edid1360x768()).edidBox));
  EXPECT_EQ(d.List(kTimingList)->currentText(), "              1360 x 768 @ 60Hz (Preferred Mode)");
  EXPECT_TRUE(d.Enabled(kStartOperation));
  EXPECT_TRUE(d.rig.Messages().empty());
}

// The check boxes must choose one operation; another page's operation keeps the page off
// the device.
TEST(DisplayPage, StartRefusals) {
  DisplayPageRig d;
  d.Open();
  d.Check(kSelectRectangle)->setChecked(true);  // both ticked
  d.Click(kStartOperation);
  d.Check(kSelectRectangle)->setChecked(false);
  d.Check(kSelectPicture)->setChecked(false);
  d.Click(kStartOperation);
  // While another page owns the device, Start, Stop (a chip bring-up) and Scan Monitor
  // (an EDID read) leave it alone.
  d.rig.shell().shared().busyModule.Claim(kBusyDram);
  d.rig.sim().ClearTrace();
  for (int button : {kStartOperation, kStopOperation, kScanMonitor}) d.Click(button);
  EXPECT_EQ(d.rig.sim().trace().Counters().Transfers(), 0u);
  d.rig.shell().shared().busyModule.Release();
  const std::u16string busy = u"Busy In processing for Module: DRAM ";
  EXPECT_EQ(d.rig.Messages(),
            (std::vector<std::u16string>{u"Only one operation can be seleted Either Picture Draw or Rectangle Draw.",
                                         u"Please select operation to perform.", busy, busy, busy}));
  EXPECT_EQ(d.rig.prompts.shown().at(0).icon, PromptIcon::Information);
  EXPECT_TRUE(d.Enabled(kStartOperation));
}

// Monitors with broken EDIDs: the page's texts, and nothing worse.
TEST(DisplayPage, BrokenEdids) {
  const auto standard = sim::DefaultMonitorEdid();
  const std::vector<uint8_t> zeros(128, 0x00), ones(128, 0xFF);
  std::vector<uint8_t> badChecksum(standard.begin(), standard.begin() + 128);
  badChecksum[127] ^= 0x5A;
  std::vector<uint8_t> zeroClock(standard.begin(), standard.begin() + 128);
  zeroClock[54] = zeroClock[55] = 0;
  zeroClock[127] = static_cast<uint8_t>(zeroClock[127] + standard[54] + standard[55]);

  for (const auto& bad : {zeros, ones}) {
    DisplayPageRig d;
    d.rig.sim().adapter().board().ConnectMonitor(sim::MonitorBus::Port2, bad);
    d.Open();
    EXPECT_EQ(d.LampColour(kMonitorLamp), "green") << "the monitor answered";
    EXPECT_EQ(d.Text(kEdidBox), " Bad EDID info ");
    EXPECT_EQ(d.Entries(kTimingList), QStringList({"None"}));
    EXPECT_TRUE(d.LogContaining("Bad EDID info recieved from Monitor \n"));
    d.Click(kStartOperation);
    EXPECT_EQ(d.rig.Messages(), std::vector<std::u16string>{u"Mode not supported."});
    EXPECT_TRUE(d.LogContaining("Mode not supported.\n"));
  }
  {
    DisplayPageRig d;
    d.rig.sim().adapter().board().ConnectMonitor(sim::MonitorBus::Port2, badChecksum);
    d.Open();
    EXPECT_THAT(d.Text(kEdidBox).toStdString(), HasSubstr("Monitor Information:"));
    EXPECT_TRUE(d.Text(kEdidBox).endsWith(Lines(EdidConformityText(badChecksum))));
    EXPECT_THAT(d.Text(kEdidBox).toStdString(), HasSubstr("wrong: expected 0x"));
    d.Click(kStartOperation);
    EXPECT_TRUE(d.rig.Messages().empty()) << "the checksum is reported, the monitor still works";
  }
  {
    DisplayPageRig d;
    d.rig.sim().adapter().board().ConnectMonitor(sim::MonitorBus::Port2, zeroClock);
    d.Open();
    d.Click(kStartOperation);
    EXPECT_EQ(d.rig.Messages(), std::vector<std::u16string>{u"Failed to Initialize Graphics Engine."});
    EXPECT_TRUE(d.Enabled(kStartOperation));
  }
  {
    // A monitor that stops answering part way through its EDID is no monitor.
    DisplayPageRig d;
    d.rig.sim().adapter().board().monitor()->StopAnsweringAfter(40);
    d.Open();
    EXPECT_EQ(d.LampColour(kMonitorLamp), "red");
    EXPECT_EQ(d.Text(kEdidBox), " Monitor Not Found.. ");
    EXPECT_EQ(d.Entries(kTimingList), QStringList({"None"}));
  }
}

// "Browse Image" with every file of the BMP suite, drawn on the monitor's 1920 x 1080
// mode: each gets its message (none of them has that size), a file gone before the
// drawing "File not found.", a cancelled dialog "Please select valid file path", and
// the page draws afterwards as before.
TEST(DisplayPage, BrowseImageWithEveryFileOfTheBmpSuite) {
  DisplayPageRig d;
  d.Open();
  const std::u16string mismatch = u"Resolution mismatch, Please select Image of Resolution 1920x1080.\r\n";
  for (const zev::testing::BmpSuiteFile& file : zev::testing::BmpSuite()) {
    SCOPED_TRACE(file.file);
    d.rig.prompts.AnswerFile(FromUtf8(file.Path()));
    const size_t before = d.rig.Messages().size();
    d.Click(kBrowseImage);
    EXPECT_EQ(d.List(kPictureList)->currentText().toStdString(), file.Path());
    EXPECT_TRUE(d.Check(kSelectPicture)->isChecked());
    d.Click(kStartOperation);
    const std::vector<std::u16string> messages = d.rig.Messages();
    ASSERT_EQ(messages.size(), before + 1);
    // A 24-bit header of another size is refused for its size before anything is read.
    EXPECT_EQ(ToUtf8(messages.back()),
              ToUtf8(file.UsableBmp24() ? mismatch : u"Corrupt file, please select valid file \r\n"))
        << file.category;
  }
  EXPECT_EQ(d.rig.prompts.shown().at(0).text, u"Bmp Files (*.bmp)|*.bmp||");

  const std::string gone = d.rig.startFolder.File("gone.bmp");
  std::string error;
  ASSERT_TRUE(WriteBmp24File(zev::testing::Filled(1920, 1080, 0x123456), gone, &error)) << error;
  d.rig.prompts.AnswerFile(FromUtf8(gone));
  d.Click(kBrowseImage);
  fs::remove(gone);
  d.Click(kStartOperation);
  EXPECT_EQ(d.rig.Messages().back(), u"File not found.\r\n");

  d.Click(kBrowseImage);  // no answer queued: cancelled
  EXPECT_EQ(d.rig.Messages().back(), u"Please select valid file path");
  EXPECT_EQ(d.page->core()->currentPicture(), u" ");

  const size_t before = d.rig.Messages().size();
  d.SelectPicture("Image_1920x1080.Bmp");
  d.Click(kStartOperation);
  EXPECT_EQ(d.rig.Messages().size(), before);
  EXPECT_TRUE(zev::testing::SamePicture(Captured(d.rig), TestCard(1920, 1080)));
}

// Two adapters counted: the page stays inert.
TEST(DisplayPage, InertWithTwoAdapters) {
  DisplayPageRig d;
  d.rig.Start();
  d.rig.shell().shared().MultipleDevices = 1;
  d.rig.sim().ClearTrace();
  d.Open();
  EXPECT_FALSE(d.Enabled(kStartOperation));
  EXPECT_FALSE(d.Enabled(kStopOperation));
  EXPECT_EQ(d.rig.sim().trace().Counters().regReads, 0u) << "no monitor was looked for";
  EXPECT_TRUE(d.Entries(kTimingList).isEmpty());
}

}  // namespace
}  // namespace zev::utility::testing
