#include "ZEVUtility/rules/text_format.h"

namespace zev::utility {
namespace {

void AppendDecimal(std::u16string& out, int64_t number) {
  // Through the unsigned magnitude, so the most negative value needs no special case.
  uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  char16_t digits[20];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) out += u'-';
  while (count > 0) out += digits[--count];
}

}  // namespace

std::u16string FormatText(std::u16string_view pattern, std::initializer_list<TextArg> args) {
  std::u16string out;
  out.reserve(pattern.size());
  const TextArg* next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t kind = i + 1 < pattern.size() && pattern[i] == u'%' ? pattern[i + 1] : 0;
    const bool wantsText = kind == u's';
    if ((wantsText || kind == u'd') && next != args.end() && next->IsText() == wantsText) {
      if (wantsText) {
        out += next->Text();
      } else {
        AppendDecimal(out, next->Number());
      }
      ++next;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

bool IsBlankText(std::u16string_view text) {
  return text.find_first_not_of(u" \t") == std::u16string_view::npos;
}

std::u16string UpperHex(uint64_t value) {
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  char16_t digits[16];
  size_t count = 0;
  do {
    digits[count++] = kDigits[value % 16];
    value /= 16;
  } while (value != 0);
  std::u16string out;
  while (count > 0) out += digits[--count];
  return out;
}

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

uint32_t HexDigitValue(char16_t c) { return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10; }

}  // namespace zev::utility
