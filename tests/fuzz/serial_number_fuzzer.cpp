// Serial numbers and the serial field of image files, from arbitrary input: the
// first bytes are UTF-16 texts (current and maximum serial), the rest an image file.
// Seeds: generated/eeprom
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ZEVUtility/rules/production_checks.h"
#include "ZEVUtility/rules/serial_field.h"
#include "ZEVUtility/rules/serial_number.h"
#include "ZEVUtility/rules/text_format.h"

namespace {

using namespace zev::utility;

// Traps instead of returning, so a broken property aborts the process, which libFuzzer and the
// replay driver both count as a failure.
void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Consumes up to `units` little-endian code units from the front of `in` and stops early when
// fewer than two bytes remain. For example, bytes 41 00 42 with units 2 give "A" and leave 42 in
// `in` for the image.
std::u16string TakeText(std::span<const uint8_t>& in, size_t units) {
  std::u16string text;
  while (units-- > 0 && in.size() >= 2) {
    text += static_cast<char16_t>(in[0] | in[1] << 8);
    in = in.subspan(2);
  }
  return text;
}

// The series may not end in a hex digit, so the numeric part is the whole hex-digit tail. "X-0A1"
// can only split as "X-" and "0A1", and "AB12" has an empty series.
void CheckParse(const std::u16string& text) {
  const SerialNumber serial = ParseSerialNumber(text);
  Require(serial.series + serial.numeric == text);
  Require(serial.series.empty() || !IsHexDigit(serial.series.back()));
  for (char16_t c : serial.numeric) Require(IsHexDigit(c));
  if (serial.numeric.size() > kMaxSerialDigits) Require(serial.value == kSerialValueTooLong);
  if (serial.numeric.empty()) Require(serial.value == 0);
}

void CheckNext(const std::u16string& currentText, const std::u16string& maximumText, uint64_t increment) {
  const SerialStartDecision decision = CheckSerialStart({currentText, maximumText, increment, u""});
  if (decision.kind != SerialStartDecision::Kind::kAccept) return;
  const SerialNumber current = ParseSerialNumber(currentText);
  const SerialNumber maximum = ParseSerialNumber(maximumText);
  const std::u16string next = NextSerialNumber(current, maximum, increment);
  // A result equal to the maximum's text ends the check here.
  if (next == maximum.text) return;
  // Otherwise the same series, counted up by the increment, never past the maximum.
  const SerialNumber parsed = ParseSerialNumber(next);
  Require(parsed.series == current.series);
  Require(parsed.value == current.value + increment && parsed.value <= maximum.value);
  Require(parsed.numeric.size() >= current.numeric.size());
}

// The rewritten file may differ only inside the field's text, two bytes per UTF-16 character. With
// text offset 0x40 and 10 characters, only bytes 0x40 to 0x53 may change.
void CheckImage(std::span<const uint8_t> file, const std::u16string& serial) {
  const SerialFieldLookup lookup = LocateSerialField(file);
  Require(lookup.field.has_value() == lookup.error.empty());
  const SerialImage adapter = ImageForAdapter(file, 512, serial);
  if (adapter.ok()) {
    Require(lookup.field && adapter.bytes.size() == 512);
    Require(ReadSerialText(adapter.bytes, *lookup.field).size() == lookup.field->Characters());
  }
  const SerialImage rewritten = ImageFileWithSerial(file, serial);
  if (!rewritten.ok()) return;
  Require(lookup.field && rewritten.bytes.size() == file.size());
  // Only the field's text changes.
  const uint32_t first = lookup.field->TextOffset();
  const uint32_t end = first + 2 * lookup.field->Characters();
  for (size_t i = 0; i < file.size(); ++i) {
    if (i < first || i >= end) Require(rewritten.bytes[i] == file[i]);
  }
  Require(CheckSerialModeImage(rewritten.bytes, 0).serial.size() == lookup.field->Characters());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  // Byte 0 gives an increment of 1 to 10 (42 gives 3), and bytes 1 and 2 give text lengths of 0 to
  // 23 units. Shorter inputs, the empty one included, check nothing.
  if (in.size() < 3) return 0;
  const uint64_t increment = in[0] % 10 + 1;
  const size_t currentLength = in[1] % 24;
  const size_t maximumLength = in[2] % 24;
  in = in.subspan(3);
  const std::u16string current = TakeText(in, currentLength);
  const std::u16string maximum = TakeText(in, maximumLength);
  CheckParse(current);
  CheckParse(maximum);
  CheckNext(current, maximum, increment);
  // The image is whatever follows the two texts, and may be empty or of odd size.
  CheckImage(in, current);
  return 0;
}
