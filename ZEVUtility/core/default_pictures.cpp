/*
 * Writes a picture file into a folder only when nothing of that name is there. The bytes go into a
 * temporary file made by mkostemp, which is filled, synced and then hard-linked to the target, so
 * the name never shows a partial file. The paths this object created are kept under a mutex, so
 * DeleteWritten removes only those.
 */
#include "ZEVUtility/core/default_pictures.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ZEVUtility/core/start_folder.h"

namespace zev::utility {
namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // A short write continues from where it stopped, and an EINTR is retried. Any other error, or
    // a write of zero bytes, fails.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

DefaultPictureFiles::Outcome DefaultPictureFiles::WriteIfAbsent(std::string_view folder, std::string_view name,
                                                                std::span<const uint8_t> bytes, std::string* error) {
  const std::string target = PathIn(folder, name);
  // With AT_SYMLINK_NOFOLLOW even a dangling link counts as present, so nothing is written through
  // it.
  if (faccessat(AT_FDCWD, target.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) return Outcome::AlreadyThere;
  std::string temporary = PathIn(folder, ".zev-picture-XXXXXX");
  // mkostemp replaces the six X's in temporary in place, and O_CLOEXEC keeps the descriptor out of
  // child processes.
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot write in " + std::string(folder.empty() ? "." : folder) + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  // mkostemp creates the file with mode 0600, so it is widened to 0644 before being linked into
  // place.
  const bool written = fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  // errno is saved here because close may change it.
  const int writeError = errno;
  close(fd);
  if (!written) {
    unlink(temporary.c_str());
    *error = "cannot write " + target + ": " + std::strerror(writeError);
    return Outcome::Failed;
  }
  // link() refuses to replace anything, so a file that appeared meanwhile stays.
  const int linked = link(temporary.c_str(), target.c_str());
  const int linkError = errno;
  // The temporary name is removed either way; on success the target link keeps the data.
  unlink(temporary.c_str());
  if (linked != 0) {
    // Something took the name between the check and the link. It is left alone and not recorded,
    // so it is not deleted at exit.
    if (linkError == EEXIST) return Outcome::AlreadyThere;
    *error = "cannot write " + target + ": " + std::strerror(linkError);
    return Outcome::Failed;
  }
  std::lock_guard lock(lock_);
  written_.push_back(target);
  return Outcome::Written;
}

void DefaultPictureFiles::DeleteWritten() {
  std::lock_guard lock(lock_);
  // Errors from unlink are ignored, so files already gone do no harm.
  for (const std::string& path : written_) unlink(path.c_str());
  written_.clear();
}

std::vector<std::string> DefaultPictureFiles::written() const {
  std::lock_guard lock(lock_);
  return written_;
}

}  // namespace zev::utility
