// The EEPROM image model: every field, locator and descriptor accessor, the layout
// check for each part size, and the serial-number rewrite. Reads never leave the image;
// an accepted layout yields its descriptors; a rewrite changes the serial number's
// characters and nothing else, or nothing at all.
// Seeds: generated/eeprom
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/eeprom/eeprom_image.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const zev::EepromImage image(bytes);
  std::string error;

  zev::EepromHeader header;
  FUZZ_CHECK(image.ReadHeader(&header, &error) == (size >= zev::kEepromHeaderSize));
  std::span<const uint8_t> found;
  for (uint32_t offset = 0; offset < zev::kEepromHeaderSize; offset += 2) {
    if (image.Locate(offset, &found, &error)) {
      FUZZ_CHECK(found.data() >= data + zev::kEepromHeaderSize && found.data() + found.size() <= data + size);
    }
  }
  bool descriptors = true;
  for (zev::EepromSpeed speed : {zev::EepromSpeed::Full, zev::EepromSpeed::High, zev::EepromSpeed::Super}) {
    if (image.DeviceDescriptor(speed, &found, &error)) {
      FUZZ_CHECK(found.size() == 18 && found[0] == 18 && found[1] == 0x01);
    } else {
      descriptors = false;
    }
    if (image.ConfigBlock(speed, &found, &error)) {
      FUZZ_CHECK(found.size() == (speed == zev::EepromSpeed::Super ? 30u : 18u) && found[1] == 0x02);
    } else {
      descriptors = false;
    }
  }
  image.Bos(&found, &error);
  for (uint32_t n = 0; n <= zev::eeprom_layout::kStringCount + 1; ++n) {
    std::u16string text;
    if (image.StringText(n, &text, &error)) {
      FUZZ_CHECK(n >= 1 && n <= zev::eeprom_layout::kStringCount);
      image.StringDescriptor(n, &found, &error);
      FUZZ_CHECK(found.size() == 2 + 2 * text.size() && found[0] == found.size() && found[1] == 0x03);
    }
  }
  const bool layout = image.CheckLayout(&error);
  if (layout && image.HasSignature()) FUZZ_CHECK(descriptors);
  for (uint32_t part : {128u, 256u, 512u, 100u}) {
    if (zev::CheckEepromImage(bytes, part, &error)) FUZZ_CHECK(layout && size <= part && size > 0 && part != 100);
  }

  // The serial number rewritten with as many characters as it has.
  std::u16string serial;
  if (!image.SerialNumber(&serial, &error)) return 0;
  std::u16string replacement(serial.size(), u'0');
  for (size_t i = 0; i < replacement.size(); ++i) replacement[i] = static_cast<char16_t>(u'A' + i % 26);
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  if (!zev::ReplaceSerialNumber(copy, replacement, &error)) {
    FUZZ_CHECK(std::equal(copy.begin(), copy.end(), bytes.begin()));
    return 0;
  }
  std::u16string written;
  FUZZ_CHECK(zev::EepromImage(copy).SerialNumber(&written, &error) && written == replacement);
  image.StringDescriptor(zev::eeprom_layout::kSerialNumberString, &found, &error);
  const size_t textStart = static_cast<size_t>(found.data() - data) + 2;
  for (size_t i = 0; i < size; ++i) {
    if (i < textStart || i >= textStart + 2 * serial.size()) FUZZ_CHECK(copy[i] == data[i]);
  }
  return 0;
}
