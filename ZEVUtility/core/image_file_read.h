#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zev::utility {

// The first bytes of an image file, read for programming: at most `limit` bytes, so
// a file longer than the limit shows as limit bytes read and `longer` set. Only a
// regular file is read (a FIFO or a device is never opened for reading, so nothing
// can wait on it); a folder, a missing file or one this user may not read is not
// `opened`.
struct ImageFileRead {
  bool opened = false;
  bool longer = false;
  std::vector<uint8_t> bytes;
};
ImageFileRead ReadImageFile(const std::string& utf8Path, size_t limit);

}  // namespace zev::utility
