#include "ZEVUtility/rules/text_format.h"

#include <gtest/gtest.h>

namespace zev::utility {
namespace {

TEST(FormatText, FillsPlaceholdersInOrderAndNeverInsideArguments) {
  EXPECT_EQ(FormatText(u"EEPROM Size : %d Bytes, Data written from bin File :: %d Bytes \r\n", {512, 100}),
            u"EEPROM Size : 512 Bytes, Data written from bin File :: 100 Bytes \r\n");
  // A file name holding "%s" and "%d" is copied as it is.
  EXPECT_EQ(FormatText(u"'%s' is at '%s' (%d)", {u"a%s%d.bin", u"/tmp/€", -7}), u"'a%s%d.bin' is at '/tmp/€' (-7)");
  // A placeholder without an argument of its kind stays, and so does a lone "%".
  EXPECT_EQ(FormatText(u"%s and %d at 100%", {42}), u"%s and 42 at 100%");
  EXPECT_EQ(FormatText(u"%d of %d", {1}), u"1 of %d");
  EXPECT_EQ(FormatText(u"%d", {INT64_MIN}), u"-9223372036854775808");
  EXPECT_EQ(FormatText(u"%d", {UINT32_MAX}), u"4294967295");
}

TEST(TextChecks, BlankHexAndDigits) {
  EXPECT_TRUE(IsBlankText(u""));
  EXPECT_TRUE(IsBlankText(u" \t "));
  EXPECT_FALSE(IsBlankText(u" x "));
  EXPECT_EQ(UpperHex(0), u"0");
  EXPECT_EQ(UpperHex(0xABCDEF0123456789), u"ABCDEF0123456789");
  for (char16_t c : std::u16string_view(u"09AFaf")) EXPECT_TRUE(IsHexDigit(c)) << int(c);
  for (char16_t c : std::u16string_view(u"/:@G`gxX \uFF10")) EXPECT_FALSE(IsHexDigit(c)) << int(c);
  EXPECT_EQ(HexDigitValue(u'f'), 15u);
  EXPECT_EQ(HexDigitValue(u'B'), 11u);
  EXPECT_EQ(HexDigitValue(u'7'), 7u);
}

}  // namespace
}  // namespace zev::utility
