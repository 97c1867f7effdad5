#include "ZEVUtility/rules/serial_field.h"

#include <algorithm>

#include "ZEVUtility/rules/text_format.h"
#include "device/eeprom/eeprom_image.h"

namespace zev::utility {
namespace {

constexpr uint32_t kLocatorOffset = eeprom_layout::StringLocator(eeprom_layout::kSerialNumberString);

// A byte of the image; bytes past its end read as erased.
uint8_t ByteAt(std::span<const uint8_t> image, uint32_t offset) {
  return offset < image.size() ? image[offset] : 0xFF;
}

// The file's bytes, erased (0xFF) up to `imageSize`, with `serial` in the serial field.
// The locator is judged on the file's bytes alone, as when the box was ticked: the
// erased bytes after a short file are no part of the descriptor.
SerialImage WithSerial(std::span<const uint8_t> fileBytes, size_t imageSize, std::u16string_view serial) {
  SerialImage result;
  if (fileBytes.empty()) {
    result.fault = SerialImage::Fault::kFileEmpty;
    return result;
  }
  const SerialFieldLookup lookup = LocateSerialField(fileBytes);
  if (!lookup.field) {
    result.fault = SerialImage::Fault::kBadLocator;
    result.locatorError = lookup.error;
    return result;
  }
  const std::optional<std::u16string> text = SerialFieldText(serial, lookup.field->Characters());
  if (!text) {
    result.fault = SerialImage::Fault::kSerialTooLong;
    return result;
  }
  result.bytes.assign(imageSize, 0xFF);
  std::copy(fileBytes.begin(), fileBytes.end(), result.bytes.begin());
  uint32_t at = lookup.field->TextOffset();
  for (char16_t c : *text) {
    result.bytes[at++] = static_cast<uint8_t>(c & 0xFF);
    result.bytes[at++] = 0;
    if (c > 0xFF) result.notStored += c;
  }
  result.stored = *text;
  return result;
}

}  // namespace

SerialFieldLookup LocateSerialField(std::span<const uint8_t> image) {
  SerialField field;
  field.descriptorLength = ByteAt(image, kLocatorOffset);
  field.wordOffset = ByteAt(image, kLocatorOffset + 1);
  if (field.descriptorLength == 0 || field.descriptorLength == 0xFF) return {std::nullopt, kBadSerialLengthText};
  const uint32_t start = 2u * field.wordOffset;
  // A descriptor inside the fixed fields would have the serial number written over
  // the configuration words and locators, the serial locator among them.
  if (field.wordOffset == 0 || field.wordOffset == 0xFF || start < kEepromHeaderSize ||
      image.size() < start + field.descriptorLength || image[start] != field.descriptorLength) {
    return {std::nullopt, kBadSerialLocatorText};
  }
  return {field, {}};
}

std::u16string ReadSerialText(std::span<const uint8_t> image, const SerialField& field) {
  std::u16string text;
  for (uint32_t i = 0, at = field.TextOffset(); i < field.Characters(); ++i, at += 2) {
    text += static_cast<char16_t>(image[at] | image[at + 1] << 8);
  }
  return text;
}

std::optional<std::u16string> SerialOnDevice(std::span<const uint8_t> eeprom) {
  if (eeprom.empty() || eeprom[0] != kEepromSignature) return std::nullopt;
  const SerialFieldLookup lookup = LocateSerialField(eeprom);
  if (!lookup.field) return std::nullopt;
  return ReadSerialText(eeprom, *lookup.field);
}

std::optional<std::u16string> SerialFieldText(std::u16string_view serial, uint32_t characters) {
  if (serial.size() > characters) return std::nullopt;
  std::u16string text(characters - serial.size(), u'0');
  text += serial;
  return text;
}

SerialImage ImageForAdapter(std::span<const uint8_t> fileBytes, uint32_t eepromSize, std::u16string_view serial) {
  if (fileBytes.size() > eepromSize) {
    SerialImage result;
    result.fault = SerialImage::Fault::kFileTooBig;
    return result;
  }
  return WithSerial(fileBytes, eepromSize, serial);
}

SerialImage ImageFileWithSerial(std::span<const uint8_t> fileBytes, std::u16string_view serial) {
  return WithSerial(fileBytes, fileBytes.size(), serial);
}

std::u16string SerialNotStoredWarning(std::u16string_view notStored) {
  return FormatText(u"Serial number characters stored by their low 8 bits only: %s\r\n", {notStored});
}

}  // namespace zev::utility
