/*
 * Tests CheckByteEdit, which reads the page's value and address boxes as hexadecimal and returns
 * accept, refuse with a message text, or ask with a question, together with the parsed entry, and
 * QuestionBeforeByteWrite, which asks only before writing 0 at address 0. The cases fix the order
 * of the checks: each box's form (value box before address box), then the hex digits, then the
 * ranges (value up to FF, address up to 1FF). An A5 value at address 0 is asked about, not
 * refused.
 */
#include "ZEVUtility/rules/byte_edit.h"

#include <gtest/gtest.h>

namespace zev::utility {
namespace {

using Kind = ByteEditDecision::Kind;

TEST(ByteEdit, ChecksValueThenAddressInOrder) {
  struct Case {
    std::u16string value, address;
    Kind kind;
    std::u16string_view text;
    // Refused rows leave these at their zero defaults, so a refusal is expected to carry an
    // all-zero entry.
    uint8_t entryValue = 0;
    uint32_t entryAddress = 0;
  };
  // A "0x" anywhere but the start reads as a malformed value or address, while an "x" with no "0"
  // before it, a space or a non-ASCII digit reads as bad hex. An empty box is reported before the
  // other box's bad digits.
  const Case cases[] = {
      {u"0", u"0", Kind::kAccept, {}, 0, 0},  // the opening texts
      {u"0xFF", u"0x1FF", Kind::kAccept, {}, 0xFF, 0x1FF},
      {u"ff", u"1Ff", Kind::kAccept, {}, 0xFF, 0x1FF},
      {u"0x", u"1", Kind::kAccept, {}, 0, 1},             // the prefix alone reads as 00
      {u"0x0x5", u"1", Kind::kAccept, {}, 5, 1},          // every "0x" after the prefix too
      {u"00000000000000000001", u"1", Kind::kAccept, {}, 1, 1},  // leading zeros are no overflow
      {u"10x5", u"0", Kind::kRefuse, kInvalidByteValueText},
      {u"A0x5", u"0", Kind::kRefuse, kInvalidByteValueText},
      {u"0", u"10x5", Kind::kRefuse, kInvalidByteAddressText},
      {u"0", u"A0x5", Kind::kRefuse, kInvalidByteAddressText},
      {u"1x0", u"0", Kind::kRefuse, kInvalidHexadecimalText},
      {u"0", u"1x0", Kind::kRefuse, kInvalidHexadecimalText},
      {u"0X12", u"0", Kind::kRefuse, kInvalidHexadecimalText},  // only the lower-case prefix counts
      {u" 5", u"0", Kind::kRefuse, kInvalidHexadecimalText},
      {u"5", u"\uFF11", Kind::kRefuse, kInvalidHexadecimalText},  // a full-width digit is no digit
      {u"", u"zz", Kind::kRefuse, kInvalidByteValueText},         // empty value before invalid address
      {u"5", u"", Kind::kRefuse, kInvalidByteAddressText},
      {u"zz", u"", Kind::kRefuse, kInvalidByteAddressText},       // both boxes are looked at before the digits
      {u"100", u"200", Kind::kRefuse, kByteValueRangeText},       // value range before address range
      {u"FF", u"200", Kind::kRefuse, kByteAddressRangeText},
      {u"1FFFFFFFFF", u"1", Kind::kRefuse, kByteValueRangeText},  // past 32 bits
      {u"1", u"1FFFFFFFFF", Kind::kRefuse, kByteAddressRangeText},
      {u"A5", u"0", Kind::kAsk, kSignatureAtZeroQuestion, 0xA5, 0},
      {u"0xa5", u"0x000", Kind::kAsk, kSignatureAtZeroQuestion, 0xA5, 0},
      {u"A5", u"1", Kind::kAccept, {}, 0xA5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.value) + " at " + ::testing::PrintToString(c.address));
    // Each case is checked as one call with both texts, so the order of checks inside
    // CheckByteEdit decides which single text comes back.
    const ByteEditDecision decision = CheckByteEdit(c.value, c.address);
    EXPECT_EQ(decision.kind, c.kind);
    EXPECT_EQ(decision.text, c.text);
    // For accepted and asked rows the entry holds the parsed numbers, for example "0x1FF" gives
    // address 511 and "0xa5" gives value 165.
    EXPECT_EQ(decision.entry.value, c.entryValue);
    EXPECT_EQ(decision.entry.address, c.entryAddress);
  }
}

// The opening texts are accepted by CheckByteEdit, and only the separate write question catches
// that they mean value 0 at address 0.
TEST(ByteEdit, PageAsksOnlyBeforeWritingZeroAtZero) {
  const ByteEditDecision opening = CheckByteEdit(kByteEditInitialText, kByteEditInitialText);
  ASSERT_EQ(opening.kind, Kind::kAccept);
  // QuestionBeforeByteWrite returns an optional, so the comparison with kZeroAtZeroQuestion also
  // requires it to be present.
  EXPECT_EQ(QuestionBeforeByteWrite(opening.entry), kZeroAtZeroQuestion);
  EXPECT_EQ(*QuestionBeforeByteWrite({0, 0}), u" Are your trying to write value 0 at 0 Address?");
  // A nonzero address or a nonzero value alone gives no question. The A5-at-0 question comes from
  // CheckByteEdit, not from here.
  EXPECT_FALSE(QuestionBeforeByteWrite({0, 1}));
  EXPECT_FALSE(QuestionBeforeByteWrite({1, 0}));
}

}  // namespace
}  // namespace zev::utility
