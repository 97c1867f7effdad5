/*
 * Splits a serial number into a series and a trailing hexadecimal count, and works out the next
 * one. ParseSerialNumber supplies the text, numeric part and value that NextSerialNumber adds to
 * and pads.
 */
#include "ZEVUtility/rules/serial_number.h"

#include "ZEVUtility/rules/text_format.h"

namespace zev::utility {

SerialNumber ParseSerialNumber(std::u16string_view text) {
  size_t start = text.size();
  while (start > 0 && IsHexDigit(text[start - 1])) --start;
  SerialNumber serial;
  serial.text = text;
  serial.series = text.substr(0, start);
  serial.numeric = text.substr(start);
  // More than 16 digits would shift bits out of the 64-bit value, so the sum is never built.
  if (serial.NumericTooLong()) {
    serial.value = kSerialValueTooLong;
    return serial;
  }
  for (char16_t c : serial.numeric) {
    // Each digit shifts in four bits: "00A9" gives 0, 0, 0xA, 0xA9.
    serial.value = serial.value << 4 | HexDigitValue(c);
  }
  return serial;
}

std::u16string NextSerialNumber(const SerialNumber& current, const SerialNumber& maximum, uint64_t increment) {
  if (current.text == maximum.text) return maximum.text;
  const uint64_t next = current.value + increment;
  // A sum past 64 bits is past every maximum too.
  if (next < current.value || next > maximum.value) return maximum.text;
  std::u16string digits = UpperHex(next);
  // SN-00af has value 0xAF; adding 1 gives "B0", padded to "00B0". A longer result such as "10000"
  // keeps all its digits.
  if (digits.size() < current.numeric.size()) digits.insert(0, current.numeric.size() - digits.size(), u'0');
  return current.series + digits;
}

}  // namespace zev::utility
