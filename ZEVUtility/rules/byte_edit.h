#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zev::utility {

// The checks of the "EEPROM Byte Edit" dialog, where the user types the address and
// the value of the one byte "Write EEPROM Byte" writes. Both texts are hexadecimal,
// with or without a lower-case "0x" prefix.

// Both edit boxes open with this text.
inline constexpr std::u16string_view kByteEditInitialText = u"0";

inline constexpr std::u16string_view kInvalidByteValueText = u" Please enter valid value in 'Byte Value' edit box";
inline constexpr std::u16string_view kInvalidByteAddressText =
    u" Please enter valid address in 'Byte Address' edit box";
inline constexpr std::u16string_view kInvalidHexadecimalText =
    u"Invalid hexaDecimal value in 'Byte Value' or 'Byte Address' edit box";
inline constexpr std::u16string_view kByteValueRangeText =
    u" Please enter valid value to be written in EEPROM. It should be in range 0 to 0xFF";
inline constexpr std::u16string_view kByteAddressRangeText =
    u" Please enter valid address. It should be in range 0 to 0x1FF";
// Asked by the dialog before it accepts value 0xA5 at address 0 (a signature that
// makes the chip use whatever the EEPROM holds).
inline constexpr std::u16string_view kSignatureAtZeroQuestion =
    u" Writing value as 0xA5 at Address 0, Can damage device if EEPROM contents are not proper.\r\n"
    u" Wish to continue?";
// Asked by the EEPROM page after the dialog closed with value 0 at address 0.
inline constexpr std::u16string_view kZeroAtZeroQuestion = u" Are your trying to write value 0 at 0 Address?";

inline constexpr uint32_t kMaxByteAddress = 0x1FF;

// What the dialog hands to the page's worker. Zero after "Cancel".
struct ByteEntry {
  uint8_t value = 0;
  uint32_t address = 0;
};

struct ByteEditDecision {
  enum class Kind {
    kAccept,   // close with "OK" and `entry`
    kRefuse,   // show `text` (information icon); the dialog stays open with the texts as typed
    kAsk,      // ask `text` (question icon, "Yes"/"No"): "Yes" accepts `entry`, any other
               // answer leaves the dialog open
  };
  Kind kind = Kind::kRefuse;
  std::u16string_view text;
  ByteEntry entry;
};

// The dialog's "OK": checks the value text, then the address text, in the order the
// user is told about them (an empty value before an invalid address, a value out of
// range before an address out of range). A "0x" anywhere but at the start is refused
// with the box's own message (10x5); other non-hexadecimal text, "0X" included, with
// the hexadecimal message. Numbers too large for 32 bits count as 0xFFFFFFFF.
ByteEditDecision CheckByteEdit(std::u16string_view valueText, std::u16string_view addressText);

// The page's own question after the dialog's "OK" (value 0 at address 0), or nothing.
// "Yes" writes; "No" cancels the operation.
std::optional<std::u16string_view> QuestionBeforeByteWrite(const ByteEntry& entry);

}  // namespace zev::utility
