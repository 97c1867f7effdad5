#pragma once

#include <string>

namespace zev::tool {

// Why the file a command reads (an image, a picture) cannot be used, before any adapter
// is touched; empty when it is a readable regular file. Nothing here waits: a FIFO or a
// device in its place is refused without being read.
std::string InputFileProblem(const std::string& path);

}  // namespace zev::tool
