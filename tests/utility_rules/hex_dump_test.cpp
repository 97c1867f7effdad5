/*
 * Checks HexDump's layout: a rule of 77 dashes, then rows of 16 bytes, then the rule again, with
 * every line ending in CRLF. Each row is labelled with its offset as three hex digits. Each byte
 * prints as two uppercase digits and a space, and three more spaces follow each group of eight.
 */
#include "ZEVUtility/rules/hex_dump.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace zev::utility {
namespace {

const std::u16string kRule = std::u16string(77, u'-') + u"\r\n";

std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  // std::iota into uint8_t wraps after 0xFF, so byte 256 is 0 again; the 512-byte case relies on
  // this.
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

// The lines of a dump between the two rules.
std::vector<std::u16string> Rows(const std::u16string& dump) {
  std::vector<std::u16string> rows;
  // Starts just past the leading rule, stops before the trailing one, and splits the text between
  // them on CRLF.
  size_t at = kRule.size();
  while (at < dump.size() - kRule.size()) {
    const size_t end = dump.find(u"\r\n", at);
    rows.push_back(dump.substr(at, end - at));
    at = end + 2;
  }
  return rows;
}

TEST(HexDump, A128BytePartExactly) {
  std::vector<uint8_t> bytes = Counting(128);
  // The last byte becomes 0xFF, so row 070 ends in FF instead of 7F.
  bytes[0x7F] = 0xFF;
  const std::u16string expected =
      kRule +
      u"000|  00 01 02 03 04 05 06 07    08 09 0A 0B 0C 0D 0E 0F    \r\n"
      u"010|  10 11 12 13 14 15 16 17    18 19 1A 1B 1C 1D 1E 1F    \r\n"
      u"020|  20 21 22 23 24 25 26 27    28 29 2A 2B 2C 2D 2E 2F    \r\n"
      u"030|  30 31 32 33 34 35 36 37    38 39 3A 3B 3C 3D 3E 3F    \r\n"
      u"040|  40 41 42 43 44 45 46 47    48 49 4A 4B 4C 4D 4E 4F    \r\n"
      u"050|  50 51 52 53 54 55 56 57    58 59 5A 5B 5C 5D 5E 5F    \r\n"
      u"060|  60 61 62 63 64 65 66 67    68 69 6A 6B 6C 6D 6E 6F    \r\n"
      u"070|  70 71 72 73 74 75 76 77    78 79 7A 7B 7C 7D 7E FF    \r\n"
      u"080|  \r\n" +
      kRule;
  EXPECT_EQ(HexDump(bytes), expected);
}

TEST(HexDump, LargerPartsLabelEveryRowAndEndWithTheBareNextLabel) {
  struct Case {
    size_t size;
    std::u16string lastRow, bareLabel;
  };
  const Case cases[] = {
      {256, u"0F0|  F0 F1 F2 F3 F4 F5 F6 F7    F8 F9 FA FB FC FD FE FF    ", u"100|  "},
      {512, u"1F0|  F0 F1 F2 F3 F4 F5 F6 F7    F8 F9 FA FB FC FD FE FF    ", u"200|  "},
  };
  for (const Case& c : cases) {
    const std::u16string dump = HexDump(Counting(c.size));
    ASSERT_TRUE(dump.starts_with(kRule));
    ASSERT_TRUE(dump.ends_with(u"\r\n" + kRule));
    const std::vector<std::u16string> rows = Rows(dump);
    // There is one row for each 16 bytes, plus the bare label for the next offset, which follows
    // when the size is a whole number of rows.
    ASSERT_EQ(rows.size(), c.size / 16 + 1);
    for (size_t r = 0; r < rows.size(); ++r) {
      const char16_t* digits = u"0123456789ABCDEF";
      // A label is the row index followed by the digit 0, so row 0x1F is labelled "1F0".
      const std::u16string label = r < 0x10 ? std::u16string{u'0', digits[r], u'0'}
                                            : std::u16string{digits[r >> 4], digits[r & 0xF], u'0'};
      EXPECT_TRUE(rows[r].starts_with(label + u"|  ")) << r;
    }
    if (c.size == 512) {
      EXPECT_TRUE(rows[0x10].starts_with(u"100|  00 01 02"));
    }
    EXPECT_EQ(rows[rows.size() - 2], c.lastRow);
    EXPECT_EQ(rows.back(), c.bareLabel);
  }
}

TEST(HexDump, PartialAndEmptyContents) {
  // An empty dump still has one bare label, 000. A partial last row of nine bytes has no bare
  // label after it.
  EXPECT_EQ(HexDump({}), kRule + u"000|  \r\n" + kRule);
  const std::vector<uint8_t> nine = {0, 1, 2, 3, 4, 5, 6, 7, 0xAB};
  EXPECT_EQ(HexDump(nine), kRule + u"000|  00 01 02 03 04 05 06 07    AB \r\n" + kRule);
}

}  // namespace
}  // namespace zev::utility
