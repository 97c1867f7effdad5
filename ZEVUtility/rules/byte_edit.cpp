/*
 * Validates the value and address texts of a byte edit in a fixed order (placement of "0x", hex
 * digits, then ranges) and returns a refusal text, a question or the accepted entry.
 * QuestionBeforeByteWrite adds a separate check on an entry already accepted.
 */
#include "ZEVUtility/rules/byte_edit.h"

#include <string>

#include "ZEVUtility/rules/text_format.h"

namespace zev::utility {
namespace {

constexpr std::u16string_view kPrefix = u"0x";
constexpr uint32_t kSaturated = 0xFFFFFFFF;

// Empty, or a "0x" that is not the prefix.
bool MisplacedOrEmpty(std::u16string_view text) {
  const size_t first = text.find(kPrefix);
  // A "0x" anywhere but at the start refuses, e.g. "10x2"; a text with no "0x" passes this check.
  return text.empty() || (first != std::u16string_view::npos && first != 0);
}

// With the prefix, every "0x" becomes "00" (the prefix and any later one).
std::u16string WithoutPrefix(std::u16string_view text) {
  std::u16string out(text);
  if (!out.starts_with(kPrefix)) return out;
  // Only the 'x' is replaced, so "0x1A" becomes "001A" and a later "0x" also turns into digits;
  // the leading zeros do not change the value.
  for (size_t at = out.find(kPrefix); at != std::u16string::npos; at = out.find(kPrefix, at + 2)) out[at + 1] = u'0';
  return out;
}

bool AllHexDigits(std::u16string_view text) {
  for (char16_t c : text) {
    if (!IsHexDigit(c)) return false;
  }
  return true;
}

uint32_t HexValue(std::u16string_view digits) {
  uint64_t value = 0;
  for (char16_t c : digits) {
    value = value * 16 + HexDigitValue(c);
    // Saturates at 0xFFFFFFFF so long inputs stay out of range instead of wrapping, and both range
    // checks then refuse.
    if (value > kSaturated) return kSaturated;
  }
  return static_cast<uint32_t>(value);
}

ByteEditDecision Refuse(std::u16string_view text) { return {ByteEditDecision::Kind::kRefuse, text, {}}; }

}  // namespace

ByteEditDecision CheckByteEdit(std::u16string_view valueText, std::u16string_view addressText) {
  if (MisplacedOrEmpty(valueText)) return Refuse(kInvalidByteValueText);
  if (MisplacedOrEmpty(addressText)) return Refuse(kInvalidByteAddressText);
  const std::u16string valueDigits = WithoutPrefix(valueText);
  const std::u16string addressDigits = WithoutPrefix(addressText);
  if (!AllHexDigits(valueDigits) || !AllHexDigits(addressDigits)) return Refuse(kInvalidHexadecimalText);
  const uint32_t value = HexValue(valueDigits);
  const uint32_t address = HexValue(addressDigits);
  if (value > 0xFF) return Refuse(kByteValueRangeText);
  if (address > kMaxByteAddress) return Refuse(kByteAddressRangeText);
  const ByteEntry entry{static_cast<uint8_t>(value), address};
  // A 0xA5 at address 0 is accepted only after the user answers the question.
  if (address == 0 && value == 0xA5) return {ByteEditDecision::Kind::kAsk, kSignatureAtZeroQuestion, entry};
  return {ByteEditDecision::Kind::kAccept, {}, entry};
}

std::optional<std::u16string_view> QuestionBeforeByteWrite(const ByteEntry& entry) {
  if (entry.value == 0 && entry.address == 0) return kZeroAtZeroQuestion;
  return std::nullopt;
}

}  // namespace zev::utility
