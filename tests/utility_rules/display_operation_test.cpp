// "Start Operation" without a window: the operation the check boxes choose, whether
// and how the selected timing is set, the picture results and their texts, the log
// lines of a success, the picture list.
#include "ZEVUtility/rules/display_operation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEVUtility/rules/display_texts.h"
#include "ZEVUtility/rules/picture_list.h"
#include "ZEVUtility/rules/utf16.h"

namespace zev::utility {
namespace {

// The first flag is the rectangle box and the second the picture box. Both or neither give states
// that carry a message for the user.
TEST(ChooseOperation, ByTheCheckBoxes) {
  EXPECT_EQ(ChooseOperation(true, false), DisplayOperation::Rectangle);
  EXPECT_EQ(ChooseOperation(false, true), DisplayOperation::Picture);
  EXPECT_EQ(ChooseOperation(true, true), DisplayOperation::BothChosen);
  EXPECT_EQ(ChooseOperation(false, false), DisplayOperation::NoneChosen);
  EXPECT_EQ(ToUtf8(std::u16string(OperationChoiceMessage(DisplayOperation::BothChosen))),
            "Only one operation can be seleted Either Picture Draw or Rectangle Draw.");
  EXPECT_EQ(ToUtf8(std::u16string(OperationChoiceMessage(DisplayOperation::NoneChosen))),
            "Please select operation to perform.");
  EXPECT_TRUE(OperationChoiceMessage(DisplayOperation::Picture).empty());
}

// Builds the mode the monitor's EDID would give. Only size, refresh and pixel clock are set, the
// rest is zero. The nonzero default clock keeps the mode usable, and a zero clock makes
// DecideModeApplication fail.
DmtMode Edid(uint32_t width, uint32_t height, uint32_t refresh, uint32_t pixClk = 100000000) {
  DmtMode m{};
  m.dwWidth = width;
  m.dwHeight = height;
  m.dwRefresh = refresh;
  m.dwPixClk = pixClk;
  return m;
}

// From the cases: with no selected mode it fails. A selection equal to the current page mode is
// AlreadySet. Otherwise a row in the utility's table gives SetTableRow with that row. Otherwise a
// selection matching a usable EDID mode gives SetEdidMode. Anything else fails. modeOnSuccess is
// the selection, except that failures give kNoPageMode.
TEST(DecideModeApplication, EqualModeTableRowOrTheMonitorsOwn) {
  struct Case {
    const char* what;
    std::optional<TimingMode> selected;
    PageMode current;
    DmtMode edid;
    ModeStep step;
    uint32_t row;
    PageMode after;
  };
  const DmtMode edid1366 = Edid(1366, 768, 60);
  // Row 0 is a real row (640 x 480), so row 0 alone does not mean none. kPageModeLost matches no
  // selection and forces a set.
  const Case cases[] = {
      {"no mode for the entry", std::nullopt, kNoPageMode, edid1366, ModeStep::Fail, 0, kNoPageMode},
      {"set before", TimingMode{1920, 1080, 60}, {1920, 1080, 60}, edid1366, ModeStep::AlreadySet, 0, {1920, 1080, 60}},
      {"refresh differs", TimingMode{1920, 1080, 50}, {1920, 1080, 60}, edid1366, ModeStep::SetTableRow, 26,
       {1920, 1080, 50}},
      // The utility's table has 1920 x 1080 at 60 Hz in row 27 (the library's in 26).
      {"first set", TimingMode{1920, 1080, 60}, kNoPageMode, edid1366, ModeStep::SetTableRow, 27, {1920, 1080, 60}},
      {"after the DRAM page", TimingMode{640, 480, 60}, kPageModeLost, edid1366, ModeStep::SetTableRow, 0,
       {640, 480, 60}},
      {"preferred, no row", TimingMode{1366, 768, 60}, kNoPageMode, edid1366, ModeStep::SetEdidMode, 0,
       {1366, 768, 60}},
      // The utility's table has no 1680 x 1050 at 59 Hz; the library's has.
      {"no row in the utility's table", TimingMode{1680, 1050, 59}, kNoPageMode, Edid(1680, 1050, 59),
       ModeStep::SetEdidMode, 0, {1680, 1050, 59}},
      {"neither row nor monitor", TimingMode{1366, 768, 59}, kNoPageMode, edid1366, ModeStep::Fail, 0, kNoPageMode},
      {"monitor mode without a clock", TimingMode{0, 312, 0}, kNoPageMode, Edid(0, 312, 0, 0), ModeStep::Fail, 0,
       kNoPageMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ModeApplication a = DecideModeApplication(c.selected, c.current, c.edid);
    EXPECT_EQ(a.step, c.step);
    EXPECT_EQ(a.row, c.row);
    // bUseEdidMode is expected true exactly when the step is SetEdidMode.
    EXPECT_EQ(a.bUseEdidMode, c.step == ModeStep::SetEdidMode);
    EXPECT_EQ(a.modeOnSuccess, c.after);
  }
}

// Draw codes 1 to 4 map to their own results, and any other code, here 0 and 9, maps to
// TransferFailed. The size-mismatch text takes its numbers from the page mode, and Drawn has an
// empty message.
TEST(PictureResult, CodesAndMessages) {
  const PageMode mode{1366, 768, 60};
  struct Case {
    uint32_t drawResult;
    PictureResult result;
    std::string message;
  };
  const Case cases[] = {
      {1, PictureResult::Drawn, ""},
      {2, PictureResult::SizeMismatch, "Resolution mismatch, Please select Image of Resolution 1366x768.\r\n"},
      {3, PictureResult::CannotOpen, "File not found.\r\n"},
      {4, PictureResult::NotUsable, "Corrupt file, please select valid file \r\n"},
      {0, PictureResult::TransferFailed, "I/O Error, Please try again after disconnecting and connecting device \r\n"},
      {9, PictureResult::TransferFailed, "I/O Error, Please try again after disconnecting and connecting device \r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureResultOf(c.drawResult), c.result) << c.drawResult;
    EXPECT_EQ(ToUtf8(PictureResultMessage(c.result, mode)), c.message) << c.drawResult;
  }
}

// Both success logs end with the same display-settings line, with two spaces after width and
// height. A non-ASCII path survives the UTF-16 to UTF-8 round trip unchanged.
TEST(DisplayTexts, SuccessLogLines) {
  const PageMode mode{1920, 1080, 60};
  EXPECT_EQ(ToUtf8(RectangleDrawnLog({10, 20, 300, 400}, mode)),
            "Rectangle (X = 10, Y = 20, Width = 300 and Height = 400) Drawn Successfully \r\n"
            "at Display settings :: 1920  x 1080  @ 60Hz \r\n");
  EXPECT_EQ(ToUtf8(PictureDrawnLog(u"/home/ute/Bilder/Größe.bmp", mode)),
            "Image /home/ute/Bilder/Größe.bmp successfully drawn\r\n"
            "at Display settings :: 1920  x 1080  @ 60Hz \r\n");
  // SizeBoxText pads the number with one space on each side, zero included.
  EXPECT_EQ(ToUtf8(SizeBoxText(1366)), " 1366 ");
  EXPECT_EQ(ToUtf8(SizeBoxText(0)), " 0 ");
}

// Converts each UTF-16 entry so the vector comparisons print readable text on failure.
std::vector<std::string> Utf8(const std::vector<std::u16string>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(ToUtf8(e));
  return out;
}

// Sorted as the list shows it: letters without regard to case, other characters by
// their codes ("/" before letters, "_" before them too); a path listed already is
// selected, not added again.
TEST(PictureList, DefaultNamesAndBrowsedPaths) {
  // The default names compare character by character, so "1280" sorts before "640".
  std::vector<std::u16string> list = InitialPictureList();
  EXPECT_EQ(Utf8(list), (std::vector<std::string>{"Image_1280x1024.Bmp", "Image_1440x900.Bmp", "Image_1920x1080.Bmp",
                                                  "Image_640x480.Bmp", "Image_800x600.Bmp"}));
  // AddPicturePath returns the index where the path sits after the call. "/" sorts before letters,
  // so b goes to 0. A then pushes b to 1. a equals A without regard to case and goes after it, at
  // 1. "images" follows every "Image_" name because "_" sorts before "s", giving 8. b is already
  // listed, so its index 2 comes back and the list stays at nine.
  EXPECT_EQ(AddPicturePath(list, u"/home/ute/b.bmp"), 0u);
  EXPECT_EQ(AddPicturePath(list, u"/home/ute/A.bmp"), 0u);
  EXPECT_EQ(AddPicturePath(list, u"/home/ute/a.bmp"), 1u);
  EXPECT_EQ(AddPicturePath(list, u"images/card.bmp"), 8u);
  EXPECT_EQ(AddPicturePath(list, u"/home/ute/b.bmp"), 2u);
  EXPECT_EQ(Utf8(list), (std::vector<std::string>{"/home/ute/A.bmp", "/home/ute/a.bmp", "/home/ute/b.bmp",
                                                  "Image_1280x1024.Bmp", "Image_1440x900.Bmp", "Image_1920x1080.Bmp",
                                                  "Image_640x480.Bmp", "Image_800x600.Bmp", "images/card.bmp"}));
  // FindDefaultPicture matches the whole name only, so a path ending in a default name gives
  // nullptr.
  EXPECT_EQ(FindDefaultPicture(u"Image_640x480.Bmp")->width, 640u);
  EXPECT_EQ(FindDefaultPicture(u"/home/ute/Image_640x480.Bmp"), nullptr);
  // A size with no default picture of its own, such as 1366 x 768, gets Image_1280x1024.Bmp.
  EXPECT_EQ(DefaultPictureFor(1366, 768), u"Image_1280x1024.Bmp");
}

}  // namespace
}  // namespace zev::utility
