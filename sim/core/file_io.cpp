#include "sim/core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zev::sim {
namespace {

// Closes the descriptor on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // The result of close(), reported once.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Why a file of this type is not taken.
std::string Refusal(mode_t mode, FileKinds kinds) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  return kinds == FileKinds::Regular ? "not a regular file" : "neither a regular file nor a pipe";
}

}  // namespace

bool ReadFileBounded(const std::string& path, size_t limit, FileKinds kinds, std::vector<uint8_t>* bytes,
                     std::string* reason) {
  bytes->clear();
  // Without waiting: a FIFO without a writer must not stall the reader when only
  // regular files are taken.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (kinds == FileKinds::Regular ? O_NONBLOCK : 0);
  Fd fd(::open(path.c_str(), flags));
  if (fd.get() < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  const bool pipe = S_ISFIFO(info.st_mode);
  if (!S_ISREG(info.st_mode) && !(pipe && kinds == FileKinds::RegularOrPipe)) {
    *reason = Refusal(info.st_mode, kinds);
    return false;
  }
  size_t have = 0;
  bytes->resize(std::min<size_t>(limit, 64 * 1024));
  while (have < limit) {
    if (have == bytes->size()) bytes->resize(std::min(limit, 2 * bytes->size()));
    const ssize_t got = ::read(fd.get(), bytes->data() + have, bytes->size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *reason = std::strerror(errno);
      bytes->clear();
      return false;
    }
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  bytes->resize(have);
  return true;
}

}  // namespace zev::sim
