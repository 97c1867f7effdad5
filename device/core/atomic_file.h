#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace zev {

// Replaces a file's content so that the file always holds either all of its old bytes
// or all of the new ones, never a part (a crash, a full disk or a lost adapter in
// between loses nothing): the bytes go to a temporary file in the same folder, are
// flushed to the disk, and the temporary file is renamed over the target.
//
// - A new file gets the usual permissions (0666 less the umask); an existing one
//   keeps its permissions and owner, and is made writable for its owner (a read-only
//   image file is made writable when it is rewritten).
// - A link is followed: the file it points to is replaced, the link stays. A link to
//   nothing is refused.
// - Refused before anything is written: a folder that does not exist or cannot be
//   written, a target that is a folder or not a regular file, an empty path.
// Names are bytes on this platform: give names as std::filesystem::path of their UTF-8
// form, and non-ASCII names arrive exactly. Nothing here ever waits for another process:
// a FIFO or a device in the target's place is refused, never opened.
struct FileWriteResult {
  enum class Failure {
    kNone,
    kCreate,  // no file could be made there; nothing was written
    kWrite,   // the bytes could not all be written and flushed (disk full) or put in place
  };
  Failure failure = Failure::kNone;
  std::string error;  // UTF-8: names the file and the reason
  bool ok() const { return failure == Failure::kNone; }
};
// On failure the target is as it was and the temporary file is removed.
FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace zev
