// The Display page over the real USB path: zev-sim hosts the adapter, its control
// socket captures what the monitor shows and takes the monitor away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ZEVUtility/rules/test_card.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/usb/libusb_backend.h"
#include "tests/e2e/process.h"
#include "tests/support/picture_compare.h"
#include "tests/support/reference_decoder.h"
#include "tests/utility_app/display_page_support.h"

namespace zev::utility::testing {
namespace {

using zev::e2e::ProcessResult;

// `zev-sim ctl ARGS...` from inside the hosted program; its one-line reply.
std::string Ctl(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {ZEV_SIM_BIN, "ctl"};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProcessResult result = zev::e2e::RunProcess(argv, std::chrono::seconds(60));
  return result.out + result.err;
}

// What the monitor shows, as zev-sim captures it and ImageMagick reads it.
std::optional<sim::RgbPicture> CaptureScreen(const std::string& path) {
  const std::string reply = Ctl({"capture", path});
  if (reply.rfind("ok", 0) != 0) {
    ADD_FAILURE() << reply;
    return std::nullopt;
  }
  std::string error;
  std::optional<sim::RgbPicture> picture = zev::testing::ReadWithImageMagick(path, &error);
  if (!picture) ADD_FAILURE() << error;
  return picture;
}

TEST(DisplayPageOnZevSim, DrawingsOnTheCapturedScreenAndTheMonitorTakenAway) {
  if (!zev::testing::ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick is needed to read the captures";
  if (RanInsideZevSim()) return;
  LibusbBackend libusb;
  DisplayPageRig d(UtilityRig::Options{.backend = &libusb});
  d.Open();
  ASSERT_EQ(d.LampColour(kMonitorLamp), "green");

  // The preferred mode's default picture, as selected at creation.
  d.Click(kStartOperation);
  EXPECT_TRUE(d.rig.Messages().empty());
  const std::string screen = d.rig.startFolder.File("screen.bmp");
  if (const auto shown = CaptureScreen(screen)) {
    EXPECT_TRUE(zev::testing::SamePicture(*shown, TestCard(1920, 1080)));
  }

  // A blue rectangle on black.
  d.Tick(kSelectRectangle);
  d.List(kColourList)->setCurrentIndex(2);
  d.SetRectangle("1900", "0", "20", "1080");
  d.Click(kStartOperation);
  EXPECT_TRUE(d.rig.Messages().empty());
  sim::RgbPicture want = zev::testing::Filled(1920, 1080, 0x000000);
  for (uint32_t y = 0; y < 1080; ++y) {
    for (uint32_t x = 1900; x < 1920; ++x) want.SetPixel(x, y, 0x0000FF);
  }
  if (const auto shown = CaptureScreen(screen)) {
    EXPECT_TRUE(zev::testing::SamePicture(*shown, want));
  }

  // The monitor unplugged from the adapter: "Scan Monitor" finds none.
  ASSERT_EQ(Ctl({"monitor", "none"}).rfind("ok", 0), 0u);
  d.Click(kScanMonitor);
  EXPECT_EQ(d.LampColour(kMonitorLamp), "red");
  EXPECT_EQ(d.Text(kMonitorStatusText), "Monitor Connection: NG");
  EXPECT_EQ(d.Text(kEdidBox), " Monitor Not Found.. ");
  EXPECT_EQ(d.Entries(kTimingList), QStringList({"None"}));
  EXPECT_TRUE(d.LogContaining("Monitor not Found..\n"));
}

}  // namespace
}  // namespace zev::utility::testing
