#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zev::utility {

// A serial number of production programming: a series (any text) followed by a
// hexadecimal numeric part that production counts up, e.g. SN-00A9 = series "SN-",
// numeric part "00A9", value 0xA9.

// The value of a numeric part longer than 16 digits (such serial numbers are refused
// before their value is used).
inline constexpr uint64_t kSerialValueTooLong = 0xFFFFFFFF;
inline constexpr size_t kMaxSerialDigits = 16;

struct SerialNumber {
  std::u16string text;     // the whole serial number
  std::u16string series;   // the characters before the numeric part; may be empty
  std::u16string numeric;  // the longest run of hexadecimal digits at the end; may be empty
  uint64_t value = 0;      // the numeric part as a hexadecimal number; 0 when empty

  bool NumericTooLong() const { return numeric.size() > kMaxSerialDigits; }
};

// ABC123 is all numeric part; Board7X is all series (it ends in X).
SerialNumber ParseSerialNumber(std::u16string_view text);

// The serial number after `current` with the step `increment`: the maximum's text
// when current already is the maximum or the step would pass the maximum's value;
// otherwise the series with current value + increment in upper-case hexadecimal,
// padded with "0" on the left to the current numeric part's length
// (SN-0009 -> SN-000A, SN-00af -> SN-00B0, SN-FFFF -> SN-10000).
std::u16string NextSerialNumber(const SerialNumber& current, const SerialNumber& maximum, uint64_t increment);

}  // namespace zev::utility
