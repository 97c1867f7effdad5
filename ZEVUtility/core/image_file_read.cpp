/*
 * Reads at most a limit of bytes from a regular file in one pass. One extra byte is requested so
 * that a longer file is noticed without reading it to its end.
 */
#include "ZEVUtility/core/image_file_read.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev::utility {

ImageFileRead ReadImageFile(const std::string& utf8Path, size_t limit) {
  ImageFileRead read;
  // O_NONBLOCK: opening a FIFO does not wait for a writer; it is refused below.
  const int fd = open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A failed open returns with opened false and no bytes.
  if (fd < 0) return read;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return read;
  }
  read.opened = true;
  // For example, with limit 4 and a 10-byte file, 5 bytes are read, longer is set, and the buffer
  // is cut back to 4 bytes.
  read.bytes.resize(limit + 1);
  size_t total = 0;
  while (total < read.bytes.size()) {
    const ssize_t got = ::read(fd, read.bytes.data() + total, read.bytes.size() - total);
    if (got < 0 && errno == EINTR) continue;
    // End of file or a read error stops the loop; the bytes read so far are kept and opened stays
    // true.
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  close(fd);
  read.longer = total > limit;
  read.bytes.resize(total > limit ? limit : total);
  return read;
}

}  // namespace zev::utility
