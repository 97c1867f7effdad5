// The Display page's rectangle checks, in their order, with every message.
#include "ZEVUtility/rules/rectangle_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ZEVUtility/rules/utf16.h"

namespace zev::utility {
namespace {

TEST(CheckRectangle, TheChecksInTheirOrder) {
  // modeWidth and modeHeight are the display mode's size, which X plus Width and Y plus Height may
  // not exceed.
  struct Case {
    std::u16string_view x, y, width, height;
    uint32_t modeWidth, modeHeight;
    std::string message;                 // empty: the rectangle passes
    std::optional<Rectangle> rectangle;  // what it passes as
  };
  // Blanks are dropped from inside a box, so " 1 0 " reads as 10, but a box of blanks only counts
  // as non-decimal and a tab is not dropped. Width 0 gets its own message, although 0 would pass
  // the multiple-of-10 check. A width equal to the mode width is exempt from the multiple-of-10
  // rule: 1366 passes in a 1366 mode with X 0, but not in a 1280 mode. Height 767 in a 768 mode is
  // refused, while 768 passes.
  const Case cases[] = {
      {u"0", u"0", u"100", u"100", 1280, 1024, "", Rectangle{0, 0, 100, 100}},
      // Blanks inside a box are dropped; leading zeros are fine.
      {u" 1 0 ", u" 0 ", u" 1200 ", u"010", 1280, 1024, "", Rectangle{10, 0, 1200, 10}},
      // X and Width.
      {u"", u"0", u"10", u"10", 1280, 1024, "Please enter valid values for X-Position and Width.", {}},
      {u"0", u"0", u"", u"10", 1280, 1024, "Please enter valid values for X-Position and Width.", {}},
      {u"-10", u"0", u"10", u"10", 1280, 1024, "Please enter only decimal values for X-Position and Width.", {}},
      {u" ", u"0", u"10", u"10", 1280, 1024, "Please enter only decimal values for X-Position and Width.", {}},
      {u"0", u"0", u"1O", u"10", 1280, 1024, "Please enter only decimal values for X-Position and Width.", {}},
      {u"\t10", u"0", u"10", u"10", 1280, 1024, "Please enter only decimal values for X-Position and Width.", {}},
      {u"0", u"0", u"0", u"10", 1280, 1024, "Please enter valid value for Width.", {}},
      {u"5", u"0", u"10", u"10", 1280, 1024, "Please enter X-Position and Width as multiple of 10.", {}},
      {u"0", u"0", u"15", u"10", 1280, 1024, "Please enter X-Position and Width as multiple of 10.", {}},
      {u"100", u"0", u"1200", u"10", 1280, 1024, "X-Position + Width should not be greater than 1280.", {}},
      // A width equal to the mode's passes though no multiple of 10, with X 0 only.
      {u"0", u"0", u"1366", u"768", 1366, 768, "", Rectangle{0, 0, 1366, 768}},
      {u"10", u"0", u"1366", u"768", 1366, 768, "X-Position + Width should not be greater than 1366.", {}},
      {u"0", u"0", u"1366", u"10", 1280, 1024, "Please enter X-Position and Width as multiple of 10.", {}},
      // Values past 2147483647 count as 2147483647 (no multiple of 10); large sums do
      // not wrap round.
      {u"99999999999999999990", u"0", u"10", u"10", 1280, 1024,
       "Please enter X-Position and Width as multiple of 10.", {}},
      {u"2147483640", u"0", u"2147483640", u"10", 1280, 1024, "X-Position + Width should not be greater than 1280.",
       {}},
      // Y and Height, only once X and Width pass.
      {u"5", u"", u"10", u"10", 1280, 1024, "Please enter X-Position and Width as multiple of 10.", {}},
      {u"0", u"", u"10", u"10", 1280, 1024, "Please enter valid values for Y-Position and Height.", {}},
      {u"0", u"0", u"10", u"", 1280, 1024, "Please enter valid values for Y-Position and Height.", {}},
      {u"0", u"-1", u"10", u"10", 1280, 1024, "Please enter only decimal values for Y-Position and Height.", {}},
      {u"0", u"0", u"10", u"0", 1280, 1024, "Please enter valid value for Height.", {}},
      {u"0", u"15", u"10", u"10", 1280, 1024, "Please enter Y-Position and Height as multiple of 10.", {}},
      {u"0", u"0", u"10", u"767", 1366, 768, "Please enter Y-Position and Height as multiple of 10.", {}},
      {u"0", u"100", u"10", u"1000", 1280, 1024, "Y-Position + Height should not be greater than 1024.", {}},
      {u"0", u"0", u"10", u"768", 1366, 768, "", Rectangle{0, 0, 10, 768}},
  };
  // X and Width are checked before Y and Height, so X 5 with an empty Y reports the X
  // multiple-of-10 problem. A value clamped to 2147483647 ends in 7 and fails the multiple-of-10
  // check. 2147483640 plus 2147483640 is compared without wrapping, so it exceeds 1280.
  for (const Case& c : cases) {
    // The trace shows the four boxes converted to UTF-8 and joined by |, so a failure names its
    // case.
    SCOPED_TRACE(ToUtf8(std::u16string(c.x)) + "|" + ToUtf8(std::u16string(c.y)) + "|" +
                 ToUtf8(std::u16string(c.width)) + "|" + ToUtf8(std::u16string(c.height)));
    // The result holds a message, empty when the rectangle passes, and holds the rectangle only in
    // that case.
    const RectangleCheck check = CheckRectangle({c.x, c.y, c.width, c.height}, c.modeWidth, c.modeHeight);
    EXPECT_EQ(ToUtf8(check.message), c.message);
    EXPECT_EQ(check.rectangle, c.rectangle);
  }
}

}  // namespace
}  // namespace zev::utility
