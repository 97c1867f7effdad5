// Writing 24-bit BMP files: the virtual adapter's captures and the utility's default
// pictures.
#include "device/core/atomic_file.h"
#include "device/video/picture/rgb_picture.h"

namespace zev {
namespace {

// Appends the low 16 bits of `value`, least significant byte first, which is the byte order of
// every BMP header field; higher bits are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
// Writes four bytes little-endian as two 16-bit halves, low half first: 0x00000036 appends 36 00
// 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value);
  Put16(out, value >> 16);
}

constexpr uint32_t kHeaderBytes = 14 + 40;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dpi

}  // namespace

std::vector<uint8_t> EncodeBmp24(const RgbPicture& picture) {
  // A file row holds 3 bytes per pixel, rounded up to a multiple of 4: a width of 5 gives 15
  // bytes, stored as 16.
  const uint64_t rowBytes = (uint64_t{picture.width} * 3 + 3) & ~uint64_t{3};
  const uint64_t imageBytes = rowBytes * picture.height;
  std::vector<uint8_t> file;
  // The size field is 32 bits, and the pixel buffer must hold exactly width x height x 3 bytes. If
  // either check fails, the result is an empty vector, which WriteBmp24File treats as failure.
  if (kHeaderBytes + imageBytes > UINT32_MAX || picture.rgb.size() != uint64_t{picture.width} * picture.height * 3) {
    return file;
  }
  file.reserve(kHeaderBytes + imageBytes);
  file.push_back('B');
  file.push_back('M');
  Put32(file, static_cast<uint32_t>(kHeaderBytes + imageBytes));
  Put32(file, 0);  // reserved
  Put32(file, kHeaderBytes);
  Put32(file, 40);
  Put32(file, picture.width);
  Put32(file, picture.height);  // positive: bottom row first
  Put16(file, 1);               // planes
  Put16(file, 24);
  Put32(file, 0);  // no compression
  Put32(file, static_cast<uint32_t>(imageBytes));
  Put32(file, kPixelsPerMetre);
  Put32(file, kPixelsPerMetre);
  Put32(file, 0);  // colours used
  Put32(file, 0);  // important colours
  // y counts down from height - 1 to 0, so the top row is written last. Pixel's low byte is blue,
  // which gives blue-green-red bytes.
  for (uint32_t y = picture.height; y-- > 0;) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.Pixel(x, y);
      file.push_back(static_cast<uint8_t>(c));
      file.push_back(static_cast<uint8_t>(c >> 8));
      file.push_back(static_cast<uint8_t>(c >> 16));
    }
    // Zero bytes bring the row up to its padded length.
    file.resize(file.size() + (rowBytes - uint64_t{picture.width} * 3), 0);
  }
  return file;
}

bool WriteBmp24File(const RgbPicture& picture, const std::string& path, std::string* error) {
  const std::vector<uint8_t> file = EncodeBmp24(picture);
  // `error` must be non-null, since it is written on every failure.
  if (file.empty()) {
    *error = "picture too large for a BMP file";
    return false;
  }
  const FileWriteResult result = WriteFileAtomically(path, file);
  if (!result.ok()) *error = result.error;
  return result.ok();
}

}  // namespace zev
