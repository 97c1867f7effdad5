/*
 * Checks that Json::Dump writes text the strict test reader accepts and reads back. It covers
 * escaping of awkward bytes, replacement of invalid UTF-8, member order after a merge, and integer
 * formatting.
 */
#include "tools/zevtool/json.h"

#include <gtest/gtest.h>

#include "tests/zevtool/json_reader.h"

namespace zev::tool {
namespace {

TEST(Json, TextsThatNeedEscapingStayOneValidDocument) {
  // The NUL is appended as a char because inside a string literal it would end the text.
  const std::string awkward = std::string("quote \" backslash \\ tab\t cr\r lf\n nul") + '\0' + "\x01 bell\x7F end";
  Json document = Json::MakeObject({{"text", awkward}, {"utf8", "Größe ✓"}});
  const auto parsed = testing::ParseJsonDocument(document.Dump());
  ASSERT_TRUE(parsed) << document.Dump();
  EXPECT_EQ(parsed->String("text"), awkward);
  EXPECT_EQ(parsed->String("utf8"), "Größe ✓");
}

TEST(Json, BytesThatAreNotUtf8BecomeTheReplacementCharacter) {
  // A lone continuation byte, a truncated sequence, an overlong slash and a surrogate.
  for (const std::string bad : {"\x80", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80"}) {
    const std::string dumped = Json("a" + bad + "b").Dump();
    // Each invalid sequence must be gone from the output, with an escaped U+FFFD present in its
    // place.
    EXPECT_EQ(dumped.find(bad), std::string::npos);
    EXPECT_NE(dumped.find("\\ufffd"), std::string::npos) << dumped;
    EXPECT_TRUE(testing::ParseJsonDocument(dumped)) << dumped;
  }
}

TEST(Json, MembersKeepTheirOrderAndMergeReplaces) {
  Json document = Json::MakeObject({{"command", "list"}, {"ok", true}});
  Json extra = Json::MakeObject({{"ok", false}, {"adapters", Json(Json::Array{Json("usb:1-1"), Json(nullptr)})}});
  document.Merge(extra);
  // Merge replaces "ok" in its existing second place and appends "adapters" after it.
  EXPECT_EQ(document.Dump(), R"({"command":"list","ok":false,"adapters":["usb:1-1",null]})");
  EXPECT_EQ(Json(int64_t{-32762}).Dump(), "-32762");
  // 0xFFFFFFFF is written as its unsigned decimal, not as -1.
  EXPECT_EQ(Json(uint32_t{0xFFFFFFFF}).Dump(), "4294967295");
}

}  // namespace
}  // namespace zev::tool
