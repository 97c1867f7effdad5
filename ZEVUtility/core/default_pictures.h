#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zev::utility {

// The Display page's default pictures: written as 24-bit BMP files into the current
// directory the first time each is drawn, deleted at exit.
struct DefaultPicture {
  const char* name;
  int resource;
  int width;
  int height;
};
inline constexpr std::array<DefaultPicture, 5> kDefaultPictures = {{
    {"Image_640x480.Bmp", 141, 640, 480},
    {"Image_800x600.Bmp", 142, 800, 600},
    {"Image_1280x1024.Bmp", 140, 1280, 1024},
    {"Image_1920x1080.Bmp", 143, 1920, 1080},
    {"Image_1440x900.Bmp", 147, 1440, 900},
}};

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
