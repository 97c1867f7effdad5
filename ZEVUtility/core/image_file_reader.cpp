#include "ZEVUtility/core/image_file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev::utility {

ImageFileReader::ImageFileReader(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return;
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  size_ = static_cast<uint64_t>(info.st_size);
}

ImageFileReader::~ImageFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

ImageFileReader::ReadResult ImageFileReader::Read(uint32_t limit, std::vector<uint8_t>* bytes) {
  if (fd_ < 0) return ReadResult::kFailed;
  // One byte more than the limit tells a file that grew after the opening.
  std::vector<uint8_t> data(static_cast<size_t>(limit) + 1);
  size_t have = 0;
  while (have < data.size()) {
    const ssize_t got = ::read(fd_, data.data() + have, data.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadResult::kFailed;
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  if (have > limit) return ReadResult::kLonger;
  data.resize(have);
  *bytes = std::move(data);
  return ReadResult::kOk;
}

}  // namespace zev::utility
