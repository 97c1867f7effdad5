/*
 * Checks that a serial number text splits into a leading series and a trailing run of hexadecimal
 * digits with its value. It also checks that NextSerialNumber counts a parsed serial up by a step
 * but never past a parsed maximum. Both tests run a table of cases and print the input text on a
 * mismatch.
 */
#include "ZEVUtility/rules/serial_number.h"

#include <gtest/gtest.h>

namespace zev::utility {
namespace {

TEST(SerialNumber, SplitsSeriesAndNumericPart) {
  struct Case {
    std::u16string text, series, numeric;
    uint64_t value;
  };
  // The numeric part is the longest hex run at the end, so "x-1-2" keeps "x-1-" as series. A text
  // ending in a non-hex letter, like "Board7X", has no numeric part and value 0. Seventeen digits
  // give kSerialValueTooLong instead of a value.
  const Case cases[] = {
      {u"SN-00A9", u"SN-", u"00A9", 0xA9},
      {u"ABC123", u"", u"ABC123", 0xABC123},
      {u"Board7X", u"Board7X", u"", 0},
      {u"", u"", u"", 0},
      {u"sn-00af", u"sn-", u"00af", 0xAF},
      {u"x-1-2", u"x-1-", u"2", 2},
      {u"Größe-0F", u"Größe-", u"0F", 0xF},
      {u"\uFF21\uFF11", u"\uFF21\uFF11", u"", 0},  // full-width letters and digits are no hexadecimal digits
      {u"SN-FFFFFFFFFFFFFFFF", u"SN-", u"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF},
      {u"SN-10000000000000000", u"SN-", u"10000000000000000", kSerialValueTooLong},  // 17 digits
  };
  for (const Case& c : cases) {
    const SerialNumber serial = ParseSerialNumber(c.text);
    EXPECT_EQ(serial.text, c.text);
    EXPECT_EQ(serial.series, c.series) << ::testing::PrintToString(c.text);
    EXPECT_EQ(serial.numeric, c.numeric) << ::testing::PrintToString(c.text);
    EXPECT_EQ(serial.value, c.value) << ::testing::PrintToString(c.text);
    // NumericTooLong follows the digit count alone: sixteen F digits still fit in 64 bits.
    EXPECT_EQ(serial.NumericTooLong(), c.numeric.size() > 16);
  }
}

TEST(SerialNumber, NextSerialCountsUpToTheMaximum) {
  struct Case {
    std::u16string current, maximum;
    uint64_t increment;
    std::u16string next;
  };
  // For example, "SN-000E" plus 2 is 0x10, past the maximum 0xF, so "SN-000F" comes back. Below
  // the maximum the digits keep their zero padding.
  const Case cases[] = {
      {u"SN-0009", u"SN-FFFF", 1, u"SN-000A"},
      {u"SN-00FF", u"SN-FFFF", 1, u"SN-0100"},
      {u"SN-00af", u"SN-FFFF", 1, u"SN-00B0"},      // upper case from here on
      {u"SN-FFFF", u"SN-FFFFF", 1, u"SN-10000"},    // grows past the padding
      {u"SN-0009", u"SN-FFFF", 10, u"SN-0013"},
      {u"SN-9", u"SN-F", 1, u"SN-A"},
      {u"SN-000E", u"SN-000F", 1, u"SN-000F"},
      {u"SN-000F", u"SN-000F", 1, u"SN-000F"},      // the maximum stays
      {u"SN-000E", u"SN-000F", 2, u"SN-000F"},      // a step past the maximum gives the maximum
      {u"SN-0F", u"SN-000F", 1, u"SN-000F"},        // equal values, other texts: still the maximum's text
      {u"Board7X", u"Board7X", 1, u"Board7X"},
      {u"FFFFFFFFFFFFFFFE", u"FFFFFFFFFFFFFFFF", 2, u"FFFFFFFFFFFFFFFF"},  // the sum passes 64 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextSerialNumber(ParseSerialNumber(c.current), ParseSerialNumber(c.maximum), c.increment), c.next)
        << ::testing::PrintToString(c.current) << " + " << c.increment;
  }
}

}  // namespace
}  // namespace zev::utility
