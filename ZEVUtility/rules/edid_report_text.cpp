// The EDID report's lines and its raw dump, as the Display page shows them and the
// operation log keeps them. The texts (their uneven spacing included) are the ones users
// and their scripts know.
#include "ZEVUtility/rules/edid_report_text.h"

#include "ZEVUtility/rules/format_utf16.h"

namespace zev::utility {
namespace {

bool Bit(uint8_t byte, int bit) { return (byte >> bit & 1) != 0; }

// Three letters from the big-endian value of bytes 8 and 9, five bits each, 1 = 'A'.
std::u16string ManufacturerLine(const EdidBlock& b) {
  const uint32_t id = uint32_t{b[8]} << 8 | b[9];
  const char letters[4] = {static_cast<char>((id >> 10 & 0x1F) + 0x40), static_cast<char>((id >> 5 & 0x1F) + 0x40),
                           static_cast<char>((id & 0x1F) + 0x40), '\0'};
  return FormatUtf16("  Manufacturer ID ................................ %s\r\n", letters);
}

std::u16string VideoInputLines(const EdidBlock& b) {
  const uint8_t input = b[20];
  std::u16string text = u"  Video Input signal type ........................ ";
  if (Bit(input, 7)) return text + (Bit(input, 0) ? u" Digital VESA DFP 1.x\r\n" : u" Digital Not VESA DFP 1.x\r\n");
  static constexpr const char16_t* kLevels[] = {u".700/.300V, \r\n", u".714/.286V, \r\n", u"1.00/.400V, \r\n",
                                                u".700/.000V, \r\n"};
  text += u"Analog ";
  text += kLevels[input >> 5 & 3];
  return text + FormatUtf16("  Sync input support ............................. %s%s%s\r\n",
                         Bit(input, 3) ? "Separate" : " ", Bit(input, 2) ? ", Composite" : " ",
                         Bit(input, 1) ? ", Sync-on-green" : " ");
}

std::u16string DisplayTypeLine(uint8_t features) {
  static constexpr const char16_t* kTypes[] = {
      u" Display type.............................. Monochrome\r\n",
      u"  Display type...................................... RGB Color\r\n",
      u" Display type............................... non-RGB Color\r\n",
      u"Display type............................... Undefined DispType\r\n",
  };
  return kTypes[features >> 3 & 3];
}

std::u16string PowerLine(uint8_t features) {
  return FormatUtf16("  Power management............................. %s%s%s\r\n", Bit(features, 7) ? "Standby" : " ",
                  Bit(features, 6) ? ", Suspend" : " ", Bit(features, 5) ? ", Active off/Sleep" : " ");
}

}  // namespace

std::u16string EdidReportLines(const EdidBlock& b, const DmtMode& preferred) {
  const uint8_t features = b[24];
  std::u16string text = u"Monitor Information:\r\n";
  text += ManufacturerLine(b);
  text += FormatUtf16("  Product ID ....................................... 0x%02X%02X\r\n", b[11], b[10]);
  text += FormatUtf16("  Date .............................................. %4d, Iso Week %2d\r\n", 1990 + b[17], b[16]);
  text += FormatUtf16("  EDID Revision ................................... %X.%X\r\n", b[18], b[19]);
  text += VideoInputLines(b);
  text += FormatUtf16("  Screen size ...................................... %dx%d cm\r\n", b[21], b[22]);
  text += DisplayTypeLine(features);
  text += PowerLine(features);
  if (Bit(features, 2)) text += u"  Default color space.............................. sRGB\r\n";
  if (Bit(features, 1)) {
    text += FormatUtf16("  Preferred Mode ................................. %dx%d @ %dHz\r\n",
                     static_cast<int>(preferred.dwWidth), static_cast<int>(preferred.dwHeight),
                     static_cast<int>(preferred.dwRefresh));
  }
  return text;
}

// Rows of 16 bytes, a gap of three blanks after every 8th byte, each row labelled with
// its offset; the label of the row after the last ends the dump.
std::u16string EdidRawDump(const EdidBlock& b) {
  const std::u16string rule(72, u'-');
  std::u16string text = u"\r\nRaw EDID Info: \r\n" + rule + u"\r\n";
  text += u"000|  ";
  for (uint32_t i = 1; i <= kEdidBlockSize; ++i) {
    const uint8_t byte = b[i - 1];
    text += byte < 0x10 ? FormatUtf16("0%X ", byte) : FormatUtf16("%X ", byte);
    if (i % 8 == 0) text += u"   ";
    if (i % 16 == 0) {
      const uint32_t row = i / 16;
      text += u"\r\n";
      text += row <= 15 ? FormatUtf16("0%X0|  ", row) : FormatUtf16("%X0|  ", row);
    }
  }
  return text + u"\r\n" + rule;
}

}  // namespace zev::utility
