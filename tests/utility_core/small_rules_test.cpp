// Small rules of the frame: dialog units, file dialog filters, the start folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ZEVUtility/core/dialog_units.h"
#include "ZEVUtility/core/file_filter.h"
#include "ZEVUtility/core/start_folder.h"
#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

// With a character width of 7 and a font height of 15, X scales by 7/4 and Y by 15/8, and halves
// round away from zero.
TEST(DialogUnits, QuarterCharacterWidthAndEighthFontHeightRounded) {
  const DialogUnits units{7, 15};
  EXPECT_EQ(units.X(568), 994);  // 568 × 7 / 4
  EXPECT_EQ(units.Y(461), 864);  // 461 × 15 / 8 = 864.375
  EXPECT_EQ(units.X(2), 4);      // 3.5 rounds up
  EXPECT_EQ(units.Y(4), 8);      // 7.5 rounds up
  EXPECT_EQ(units.Y(3), 6);      // 5.625
  // MulDiv multiplies, then divides and rounds. The sign of the result follows the operands,
  // including a negative divisor.
  EXPECT_EQ(MulDiv(-7, 3, 2), -11);  // -10.5 rounds away from zero
  EXPECT_EQ(MulDiv(7, 3, -2), -11);
}

TEST(FileFilter, EntriesADialogLists) {
  using Entries = std::vector<std::u16string>;
  // A filter is a series of description and pattern pairs split by '|' and ended by '||'. Each
  // pair gives one entry.
  EXPECT_EQ(FileFilterEntries(u"Bin Files (*.bin)|*.bin||"), Entries{u"Bin Files (*.bin)"});
  EXPECT_EQ(FileFilterEntries(u"Bmp Files (*.bmp)|*.bmp||"), Entries{u"Bmp Files (*.bmp)"});
  // A description without its patterns gets them appended in parentheses, with ';' turned into a
  // space.
  EXPECT_EQ(FileFilterEntries(u"Images|*.bmp;*.dib|All|*.*||"), (Entries{u"Images (*.bmp *.dib)", u"All (*.*)"}));
  EXPECT_EQ(FileFilterEntries(u""), Entries{});
}

TEST(StartFolder, CurrentDirectoryOrEmptyWhenUnreadable) {
  // PathIn joins with one '/'. A root folder is not doubled, and an empty folder gives the bare
  // name.
  EXPECT_EQ(PathIn("/home/x", "ZEVToolLog_201137.txt"), "/home/x/ZEVToolLog_201137.txt");
  EXPECT_EQ(PathIn("/", "a"), "/a");
  EXPECT_EQ(PathIn("", "Image_640x480.Bmp"), "Image_640x480.Bmp");

  // The test moves the process's current directory, so it keeps the old one to restore at the end.
  const std::filesystem::path before = std::filesystem::current_path();
  std::string gone;
  {
    testing::TempDir dir;
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(ReadCurrentFolder(), dir.path().string());
    std::string deep = dir.path().string();
    while (deep.size() <= kMaxStartFolderChars) deep += "/deeper-and-deeper";
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    EXPECT_EQ(ReadCurrentFolder(), "") << "longer than the start folder may be";
    // The test stays inside dir, so once TempDir removes it the current directory no longer
    // exists.
    std::filesystem::current_path(dir.path());
  }  // the current directory is removed
  EXPECT_EQ(ReadCurrentFolder(), "");
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace zev::utility
