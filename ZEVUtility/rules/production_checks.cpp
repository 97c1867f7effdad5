/*
 * Validates production programming in two stages. When the box is ticked, the image file is
 * checked for size and its serial field is located and read. At each "Start Operation", the two
 * serial edits are parsed and compared by series, text and numeric value, giving accept, refuse or
 * ask.
 */
#include "ZEVUtility/rules/production_checks.h"

#include "ZEVUtility/rules/serial_number.h"
#include "ZEVUtility/rules/text_format.h"

namespace zev::utility {
namespace {

constexpr uint32_t kUnmeasuredFileLimit = 4096;
constexpr size_t kLastExtensionStart = 259;

SerialStartDecision Refuse(std::u16string text) { return {SerialStartDecision::Kind::kRefuse, std::move(text)}; }
SerialStartDecision Accept() { return {SerialStartDecision::Kind::kAccept, {}}; }

}  // namespace

bool IsSerialModeImagePath(std::u16string_view path) {
  // Only the first ".bin" counts: "a.bin.bak" passes, but a path starting with ".bin" fails even
  // if it holds another ".bin" later.
  const size_t at = path.find(u".bin");
  return at != std::u16string_view::npos && at >= 1 && at <= kLastExtensionStart;
}

uint32_t SerialModeFileLimit(uint32_t knownEepromSize) {
  return knownEepromSize == 0 ? kUnmeasuredFileLimit : knownEepromSize;
}

SerialModeImage CheckSerialModeImage(std::span<const uint8_t> fileBytes, uint32_t knownEepromSize) {
  // Size is checked before emptiness, so with an unmeasured EEPROM (limit 4096) a read of 4097
  // bytes is refused as too big, and an empty read counts as a read failure.
  if (fileBytes.size() > SerialModeFileLimit(knownEepromSize)) return {kSerialModeFileTooBigText, {}, 0};
  if (fileBytes.empty()) return {kSerialModeReadFailedText, {}, 0};
  const SerialFieldLookup lookup = LocateSerialField(fileBytes);
  if (!lookup.field) return {lookup.error, {}, 0};
  return {{}, ReadSerialText(fileBytes, *lookup.field), lookup.field->Characters()};
}

SerialStartDecision CheckSerialStart(const SerialStartInput& input) {
  if (IsBlankText(input.current)) return Refuse(std::u16string(kCurrentSerialBlankText));
  if (IsBlankText(input.maximum)) return Refuse(std::u16string(kMaximumSerialBlankText));
  // This check applies only when a field length is given, and it runs before parsing, so an
  // over-long text is refused and never cut.
  if (input.fieldCharacters &&
      (input.current.size() > *input.fieldCharacters || input.maximum.size() > *input.fieldCharacters)) {
    return Refuse(FormatText(kSerialLongerThanFieldPattern, {*input.fieldCharacters}));
  }
  const SerialNumber current = ParseSerialNumber(input.current);
  const SerialNumber maximum = ParseSerialNumber(input.maximum);
  if (current.series != maximum.series) {
    return Refuse(FormatText(kSeriesMismatchPattern, {current.series, maximum.series}));
  }
  // A serial number with no numeric part cannot be incremented, so the user decides instead of
  // being refused.
  if (current.numeric.empty() || maximum.numeric.empty()) {
    return {SerialStartDecision::Kind::kAsk, std::u16string(kNoNextSerialQuestion)};
  }
  if (current.NumericTooLong() || maximum.NumericTooLong()) return Refuse(std::u16string(kSerialTooLongText));
  // Equal texts mean the current serial is the last of the range. It may be given once and is
  // refused only when it was already the one last programmed.
  if (current.text == maximum.text) {
    return input.lastProgrammed == current.text ? Refuse(std::u16string(kSeriesExhaustedText)) : Accept();
  }
  if (current.value > maximum.value) return Refuse(std::u16string(kMaximumBelowCurrentText));
  // Past the maximum, or past 64 bits (the sum wraps to below the current value).
  const uint64_t next = current.value + input.increment;
  if (next < current.value || next > maximum.value) return Refuse(std::u16string(kNoNextSerialText));
  return Accept();
}

}  // namespace zev::utility
