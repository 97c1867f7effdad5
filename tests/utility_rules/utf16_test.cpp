#include "ZEVUtility/rules/utf16.h"

#include <gtest/gtest.h>

namespace zev::utility {
namespace {

TEST(Utf16, RoundTripsEveryPlane) {
  const std::u16string text = u"SN-0009 Größe \u20AC \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"\u20AC"), "\xE2\x82\xAC");
  EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a\xFF" "b", u"a\uFFFD" "b"},          // a byte that starts nothing
      {"\xE2\x82", u"\uFFFD\uFFFD"},          // cut off at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong encoding of '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.expected) << c.utf8;
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace zev::utility
