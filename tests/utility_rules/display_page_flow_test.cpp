// The Display page's rules together on a virtual adapter in the utility's build: the
// EDID read from the monitor, the report, the preferred entry, the mode decision, the
// mode set and a default picture drawn, as "Start Operation" does them.
#include <gtest/gtest.h>

#include <string>

#include "ZEVUtility/rules/default_picture_file.h"
#include "ZEVUtility/rules/display_operation.h"
#include "ZEVUtility/rules/edid_report.h"
#include "ZEVUtility/rules/picture_list.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/chip/hw_init.h"
#include "device/video/edid/edid.h"
#include "device/video/display/mode_set.h"
#include "device/video/picture/picture.h"
#include "sim/devices/board.h"
#include "tests/support/monitor_edids.h"
#include "tests/support/sim_rig.h"
#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

// A 1366 x 768 monitor: its preferred mode has no table row, so it is set from the
// EDID; the picture list selects Image_1280x1024.Bmp, and drawing it reports the
// mismatch with the mode's size.
TEST(DisplayPageFlow, Monitor1366x768SelectsAPictureOfAnotherSize) {
  testing::SimRig rig(sim::ChipVariant::SiliconRev1(), 1, Variant::Utility);
  rig.adapter().board().ConnectMonitor(sim::MonitorBus::Port2, testing::Edid1366x768());
  ASSERT_TRUE(GfxHwInit(rig.Open()));
  LibContext& ctx = rig.ctx();

  EdidBlock block{};
  ASSERT_EQ(EdidRead(ctx, &block), 0);
  const EdidReport report = EdidReportShow(block);
  ASSERT_TRUE(report.edidMode);
  ctx.gEdidMode = *report.edidMode;
  EXPECT_EQ(ToUtf8(report.timings.preferredEntry), "              1366 x 768 @ 60Hz (Preferred Mode)");
  EXPECT_EQ(report.defaultPicture, u"Image_1280x1024.Bmp");

  const ModeApplication apply =
      DecideModeApplication(TimingEntryMode(report.timings.preferredEntry, report), kNoPageMode, ctx.gEdidMode);
  ASSERT_EQ(apply.step, ModeStep::SetEdidMode);
  ASSERT_TRUE(GfxSetModeForMonitor(ctx, apply.row, apply.bUseEdidMode)) << rig.Diag();
  const PageMode current = apply.modeOnSuccess;
  EXPECT_EQ(ctx.connection.video.dwWidth, 1366u);

  testing::TempDir dir;
  std::string error;
  const std::string path =
      EnsureDefaultPictureFile(*FindDefaultPicture(report.defaultPicture), dir.path().string(), &error);
  ASSERT_FALSE(path.empty()) << error;
  const PictureResult result = PictureResultOf(
      GfxDrawPicFile(ctx.connection, 0, path.c_str(), static_cast<uint32_t>(current.width),
                     static_cast<uint32_t>(current.height)));
  EXPECT_EQ(result, PictureResult::SizeMismatch);
  EXPECT_EQ(ToUtf8(PictureResultMessage(result, current)),
            "Resolution mismatch, Please select Image of Resolution 1366x768.\r\n");

  // The same "Start Operation" again: the mode is not set again.
  EXPECT_EQ(DecideModeApplication(TimingEntryMode(report.timings.preferredEntry, report), current, ctx.gEdidMode).step,
            ModeStep::AlreadySet);
}

}  // namespace
}  // namespace zev::utility
