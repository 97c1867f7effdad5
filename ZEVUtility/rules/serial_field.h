#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zev::utility {

// The serial-number field of an EEPROM image: the text of string descriptor 3, found
// through its locator at 0x36 (descriptor length d in bytes) and 0x37 (offset c in
// 16-bit words). The descriptor starts at byte 2c (where byte 2c holds d again); its
// text is the (d - 2) / 2 UTF-16LE characters from byte 2c + 2. Production
// programming reads the serial number there and writes each adapter's serial number
// in its place, with the same length.

struct SerialField {
  uint8_t descriptorLength = 0;  // d
  uint8_t wordOffset = 0;        // c
  uint32_t TextOffset() const { return 2u * wordOffset + 2; }
  // Characters the field holds (an odd length leaves the last byte unused).
  uint32_t Characters() const { return descriptorLength >= 2 ? (descriptorLength - 2u) / 2 : 0; }
};

inline constexpr std::u16string_view kBadSerialLengthText =
    u"Incorrect serial number string in specified binary file. Please select different binary file and re-try.";
inline constexpr std::u16string_view kBadSerialLocatorText =
    u"Incorrect serial number String in specified binary file. Please select different binary file and re-try.";

// The field, or the text that refuses the image: kBadSerialLengthText when d is 0 or
// 0xFF; kBadSerialLocatorText when c is 0 or 0xFF, the descriptor starts inside the
// fixed fields before 0x4A (writing the serial would overwrite them), reaches past
// the image (`image` holds the bytes read from the file; the locator's bytes count as
// 0xFF, erased, when the file ends before them) or the byte at 2c is not d.
struct SerialFieldLookup {
  std::optional<SerialField> field;
  std::u16string_view error;
};
SerialFieldLookup LocateSerialField(std::span<const uint8_t> image);

// The field's text, as the image holds it. `field` must come from LocateSerialField
// on these bytes.
std::u16string ReadSerialText(std::span<const uint8_t> image, const SerialField& field);

// The serial number an adapter presents, from the whole EEPROM content: only an image
// with the signature 0xA5 and a sound serial locator has one.
std::optional<std::u16string> SerialOnDevice(std::span<const uint8_t> eeprom);

// `serial` as the field stores it: padded on the left with "0" to `characters`.
// Nothing when it is longer than the field: cutting it would give the adapter another
// adapter's serial number.
std::optional<std::u16string> SerialFieldText(std::u16string_view serial, uint32_t characters);

// An image with a serial number written into its field.
struct SerialImage {
  enum class Fault {
    kNone,
    kFileEmpty,      // nothing was read from the file
    kFileTooBig,     // the file is longer than the EEPROM
    kBadLocator,     // the serial locator is not sound (`locatorError` says how)
    kSerialTooLong,  // the serial number does not fit the field
  };
  Fault fault = Fault::kNone;
  std::u16string_view locatorError;  // with kBadLocator: the text to show
  std::vector<uint8_t> bytes;
  std::u16string stored;     // the field's text as written (padded)
  std::u16string notStored;  // characters above 0xFF: only their low 8 bits were stored
  bool ok() const { return fault == Fault::kNone; }
};

// What an adapter is programmed with: the file's bytes, 0xFF up to the EEPROM's
// size, and `serial` in the serial field (each character's low 8 bits and a zero
// byte). The locator is checked again, as the file is read anew for every adapter.
SerialImage ImageForAdapter(std::span<const uint8_t> fileBytes, uint32_t eepromSize, std::u16string_view serial);

// The file's bytes with `serial` in the serial field, the same length as the file:
// what the image file is rewritten with after an adapter got its serial number.
SerialImage ImageFileWithSerial(std::span<const uint8_t> fileBytes, std::u16string_view serial);

// A log line naming the characters of a serial number that an image could only hold
// by their low 8 bits.
std::u16string SerialNotStoredWarning(std::u16string_view notStored);

}  // namespace zev::utility
