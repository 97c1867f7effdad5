/*
 * Builds the log's hex dump. Each row's address label is written ahead of its bytes, and the next
 * row's label comes right after every sixteenth byte.
 */
#include "ZEVUtility/rules/hex_dump.h"

#include "ZEVUtility/rules/text_format.h"

namespace zev::utility {
namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEF";

void AppendRule(std::u16string& out) {
  out.append(77, u'-');
  out += u"\r\n";
}

// Row r's label: r in hexadecimal with a leading "0" up to row 0xF, then "0|  ".
void AppendRowLabel(std::u16string& out, size_t row) {
  // The leading "0" pads labels to three digits: row 1 gives "010|  ", while row 0x10 gives "100|
  // " without it.
  if (row <= 0xF) out += u'0';
  out += UpperHex(row);
  out += u"0|  ";
}

}  // namespace

std::u16string HexDump(std::span<const uint8_t> bytes) {
  std::u16string out;
  out.reserve(2 * 79 + 6 + bytes.size() / 16 * 62 + bytes.size() * 3 + 16);
  AppendRule(out);
  AppendRowLabel(out, 0);
  // `i` counts bytes from 1, so `i % 8` and `i % 16` are true right after each eighth and
  // sixteenth byte.
  for (size_t i = 1; i <= bytes.size(); ++i) {
    out += kDigits[bytes[i - 1] >> 4];
    out += kDigits[bytes[i - 1] & 0xF];
    out += u' ';
    if (i % 8 == 0) out += u"   ";
    if (i % 16 == 0) {
      out += u"\r\n";
      AppendRowLabel(out, i / 16);
    }
  }
  out += u"\r\n";
  AppendRule(out);
  return out;
}

}  // namespace zev::utility
