#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zev::sim {

// What a file the virtual adapter reads may be.
enum class FileKinds {
  Regular,        // a regular file only: never waits (a FIFO is refused, not opened)
  RegularOrPipe,  // also a pipe or FIFO, read to its end (may wait for a writer)
};

// Reads at most `limit` bytes of the file at `path` into `bytes`, so a caller that
// allows n bytes passes n + 1 and tells a longer file by its size. Directories,
// devices and sockets are refused. False with the reason (without the path: the caller
// names the file) in `reason`.
bool ReadFileBounded(const std::string& path, size_t limit, FileKinds kinds, std::vector<uint8_t>* bytes,
                     std::string* reason);

}  // namespace zev::sim
