#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZEVUtility/rules/picture_list.h"

namespace zev::utility {

// The Display page's default pictures (kDefaultPictures, ZEVUtility/rules/picture_list.h)
// are written as 24-bit BMP files into the current directory the first time each is
// drawn, and deleted at exit.

// Which default picture files this run wrote. At exit only those are deleted: a
// user's own file of such a name, there before the program wrote one, is drawn as
// it is and stays. Any thread.
class DefaultPictureFiles {
 public:
  enum class Outcome { Written, AlreadyThere, Failed };

  // Writes `bytes` as `name` in `folder` unless something of that name is there
  // (a file, a link, anything). The file appears whole or not at all: it is written
  // under a temporary name and linked into place without replacing anything.
  Outcome WriteIfAbsent(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes,
                        std::string* error);
  // Deletes the files this run wrote; a missing one is not an error.
  void DeleteWritten();
  std::vector<std::string> written() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::string> written_;  // full paths
};

}  // namespace zev::utility
