/*
 * Replaces a file by writing the new bytes to a uniquely named temporary file in the target's
 * folder, flushing it, giving it the old file's mode and owner, then renaming it over the target
 * and flushing the folder. ResolveTarget picks the file behind a symlink. TemporaryName supplies
 * candidate names and WriteAll retries partial writes. Every failure returns a FileWriteResult
 * whose text names the path and the errno message.
 */
#include "device/core/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev {
namespace {

namespace fs = std::filesystem;

using Failure = FileWriteResult::Failure;

// The text reads like "cannot write 'dir/name': No space left on device".
FileWriteResult Fail(Failure failure, const std::string& what, const fs::path& path, const std::string& reason) {
  return {failure, what + " '" + path.string() + "': " + reason};
}
FileWriteResult Fail(Failure failure, const std::string& what, const fs::path& path, int errnoValue) {
  return Fail(failure, what, path, std::generic_category().message(errnoValue));
}

// The file a write to `path` lands in: the path itself, or where its link points.
FileWriteResult ResolveTarget(const fs::path& path, fs::path* target) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) {
    *target = path;
    return {};
  }
  *target = fs::canonical(path, ec);
  if (ec) return Fail(Failure::kCreate, "cannot follow the link", path, ec.value());
  return {};
}

// A name for the temporary file, unique in this process; O_EXCL settles races with others.
fs::path TemporaryName(const fs::path& folder) {
  static std::atomic<uint32_t> counter{0};
  // For example "folder/.zev-write-4242-0.tmp"; the leading dot hides it in plain listings.
  return folder / (".zev-write-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp");
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that makes no progress would loop forever, so it counts as a failure; EIO gives
      // the caller a reason to report.
      if (written == 0) errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

// Makes the temporary file look like the file it replaces; a new file keeps the
// permissions it was created with.
void TakeOverAttributes(int fd, const struct stat& old) {
  // Keeps all twelve permission bits and adds owner write, so a 0444 file becomes 0644.
  fchmod(fd, (old.st_mode & 07777) | S_IWUSR);
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    // Only a privileged writer may hand the file back to its owner; others keep it.
    (void)!fchown(fd, old.st_uid, old.st_gid);
  }
}

void SyncFolder(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

FileWriteResult WriteFileAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
  if (path.empty() || !path.has_filename()) return Fail(Failure::kCreate, "cannot write", path, EINVAL);
  fs::path target;
  if (FileWriteResult resolved = ResolveTarget(path, &target); !resolved.ok()) return resolved;

  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Fail(Failure::kCreate, "cannot write", target, errno);
  if (exists && S_ISDIR(old.st_mode)) return Fail(Failure::kCreate, "cannot write", target, EISDIR);
  if (exists && !S_ISREG(old.st_mode)) {
    return Fail(Failure::kCreate, "cannot write", target, "not a regular file");
  }

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::path temporary;
  int fd = -1;
  // The first attempt always runs; later ones run only after a name clash (EEXIST), with at most
  // 100 names tried.
  for (int attempt = 0; attempt < 100 && (fd < 0 && (attempt == 0 || errno == EEXIST)); ++attempt) {
    temporary = TemporaryName(folder);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  if (fd < 0) return Fail(Failure::kCreate, "cannot create a file in the folder", folder, errno);

  if (exists) TakeOverAttributes(fd, old);
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  // errno is saved after each step because close and rename overwrite it; the reason reported is
  // from the first step that failed.
  const int writeErrno = errno;
  const bool closed = close(fd) == 0;
  const int closeErrno = errno;
  if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
    const int reason = !written ? writeErrno : !closed ? closeErrno : errno;
    unlink(temporary.c_str());
    return Fail(Failure::kWrite, "cannot write", target, reason);
  }
  // Flushing the folder makes the rename itself survive a crash; a folder that cannot be opened is
  // skipped.
  SyncFolder(folder);
  return {};
}

}  // namespace zev
