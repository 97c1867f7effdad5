#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zev::utility {

// An EEPROM image file opened for reading, as "Write to EEPROM from a Binary File"
// and production programming take it. Only regular files open: a folder, a FIFO or a
// device in the path's place is refused at once, never waited on. The size is known
// from the opening, so a file far larger than any EEPROM (a sparse file of gigabytes)
// is refused without reading it.
class ImageFileReader {
 public:
  // `path` in UTF-8, as the file system names it.
  explicit ImageFileReader(const std::string& path);
  ~ImageFileReader();
  ImageFileReader(const ImageFileReader&) = delete;
  ImageFileReader& operator=(const ImageFileReader&) = delete;

  bool open() const { return fd_ >= 0; }
  // The file's length when it was opened.
  uint64_t size() const { return size_; }

  enum class ReadResult {
    kOk,      // `bytes` holds the whole file, at most `limit` bytes (possibly none)
    kLonger,  // the file holds more than `limit` bytes now (it grew since the opening)
    kFailed,  // the file could not be read (I/O error, not open)
  };
  ReadResult Read(uint32_t limit, std::vector<uint8_t>* bytes);

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace zev::utility
