#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zev::utility::testing {

// An image file of `size` bytes (filled with 0x11, so stray writes show) with the
// signature, a serial locator (d, c), the descriptor's header at 2c and `text` as
// its characters.
inline std::vector<uint8_t> ImageWithSerialField(size_t size, uint8_t d, uint8_t c, std::u16string_view text) {
  std::vector<uint8_t> image(size, 0x11);
  image[0] = 0xA5;
  image[0x36] = d;
  image[0x37] = c;
  image[2u * c] = d;
  image[2u * c + 1] = 0x03;
  size_t at = 2u * c + 2;
  for (char16_t ch : text) {
    image[at++] = static_cast<uint8_t>(ch & 0xFF);
    image[at++] = static_cast<uint8_t>(ch >> 8);
  }
  return image;
}

// A field of `characters` characters holding `text`, at 0x80.
inline std::vector<uint8_t> ImageWithSerial(size_t size, uint32_t characters, std::u16string_view text) {
  return ImageWithSerialField(size, static_cast<uint8_t>(2 + 2 * characters), 0x40, text);
}

}  // namespace zev::utility::testing
