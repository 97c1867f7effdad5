#include "ZEVUtility/core/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ZEVUtility/core/start_folder.h"

namespace zev::utility {
namespace {

// Non-blocking, so a FIFO planted under the name is refused instead of waited on.
constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

bool IsDirectory(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens the lock file, creating it when there is none. -1 with errno set otherwise.
// The existing file is opened first and creation is exclusive: in a sticky
// world-writable directory the system may refuse O_CREAT on another user's file, and
// two copies starting at once must end up with the same file.
int OpenOrCreate(const std::string& path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = open(path.c_str(), kOpenFlags);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      fchmod(fd, 0666);  // whatever the umask took away
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

std::string InstanceLock::DefaultDirectory() {
  if (const char* dir = std::getenv("ZEV_UTILITY_LOCK_DIR"); dir != nullptr && *dir != '\0') return dir;
  return IsDirectory("/run/lock") ? "/run/lock" : "/tmp";
}

InstanceLock::Result InstanceLock::Acquire(const std::string& directory, std::string* why) {
  Release();
  const std::string path = PathIn(directory, kFileName);
  const int fd = OpenOrCreate(path);
  if (fd < 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM) {
      *why = "lock file " + path + " exists and cannot be opened by this user";
      return Result::HeldElsewhere;
    }
    *why = error == ELOOP ? "lock file " + path + " is a symbolic link (not followed)"
                          : "lock file " + path + ": " + std::strerror(error);
    return Result::Refused;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    *why = "lock file " + path + " is not a regular file";
    return Result::Refused;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) {
      *why = "lock file " + path + " is held by another copy";
      return Result::HeldElsewhere;
    }
    *why = "lock file " + path + ": " + std::strerror(error);
    return Result::Refused;
  }
  fd_ = fd;
  return Result::Acquired;
}

void InstanceLock::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace zev::utility
