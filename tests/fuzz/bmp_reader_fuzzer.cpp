// The BMP reader of the picture path: the header check and the pixel rows, in both row
// orders. Beyond running clean under the sanitizers, every picture it accepts must be
// the rows the file holds, where the headers say they are.
// Seeds: data/bmp/*.bmp generated/bmp
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "device/video/picture/bmp24.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The largest picture accepted here: a mode's size bounds what the library reads.
constexpr uint32_t kMaxWidth = 640;
constexpr uint32_t kMaxHeight = 480;

// The input as a regular file the reader opens by name.
class InputFile {
 public:
  InputFile() : fd_(memfd_create("bmp-input", MFD_CLOEXEC)), path_("/proc/self/fd/" + std::to_string(fd_)) {
    FUZZ_CHECK(fd_ >= 0);
  }
  void Set(const uint8_t* data, size_t size) {
    FUZZ_CHECK(ftruncate(fd_, 0) == 0);
    FUZZ_CHECK(size == 0 || pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size));
  }
  const char* path() const { return path_.c_str(); }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static InputFile file;
  static std::vector<uint8_t> pixels(size_t{kMaxWidth} * kMaxHeight * zev::kBmpBytesPerPixel);
  file.Set(data, size);
  zev::CapturingDiagSink diag;

  uint8_t fileHeader[zev::kBmpFileHeaderBytes];
  uint8_t infoHeader[zev::kBmpInfoHeaderBytes];
  const uint32_t headers = zev::GfxExtractBmp24Hdr(file.path(), fileHeader, infoHeader, &diag);
  FUZZ_CHECK(headers != zev::kBmpHdrCannotOpen);
  if (headers == zev::kBmpHdrUsable) {
    FUZZ_CHECK(size >= zev::kBmpFileHeaderBytes + zev::kBmpInfoHeaderBytes);
    FUZZ_CHECK(std::memcmp(fileHeader, data, zev::kBmpFileHeaderBytes) == 0);
    FUZZ_CHECK(std::memcmp(infoHeader, data + zev::kBmpFileHeaderBytes, zev::kBmpInfoHeaderBytes) == 0);
  }

  for (zev::BmpRowOrder order : {zev::BmpRowOrder::AsInFile, zev::BmpRowOrder::Upright}) {
    uint32_t count = 1;
    const bool read = zev::GfxReadFileBmp24(file.path(), fileHeader, infoHeader, kMaxWidth, kMaxHeight,
                                            static_cast<uint32_t>(pixels.size()), &count, pixels.data(), &diag, order);
    if (!read) {
      FUZZ_CHECK(count == 0);
      continue;
    }
    FUZZ_CHECK(headers == zev::kBmpHdrUsable);
    const auto width = static_cast<uint32_t>(zev::BmpWidth(infoHeader));
    const auto height = static_cast<uint32_t>(zev::BmpHeight(infoHeader));
    FUZZ_CHECK(width <= kMaxWidth && height <= kMaxHeight);
    const size_t rowBytes = size_t{width} * zev::kBmpBytesPerPixel;
    const size_t paddedRow = (rowBytes + 3) & ~size_t{3};
    FUZZ_CHECK(count == rowBytes * height);
    // Pixels were read only from within the file (a picture without pixels reads none).
    FUZZ_CHECK(count == 0 || zev::BmpPixelDataEnd(fileHeader, infoHeader) <= size);
    for (uint32_t row = 0; row < height; ++row) {
      const uint32_t fileRow = order == zev::BmpRowOrder::AsInFile ? row : height - 1 - row;
      const uint8_t* inFile = data + zev::BmpPixelOffset(fileHeader) + fileRow * paddedRow;
      FUZZ_CHECK(std::memcmp(pixels.data() + row * rowBytes, inFile, rowBytes) == 0);
    }
  }
  return 0;
}
