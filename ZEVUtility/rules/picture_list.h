#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev::utility {

// The five default pictures of the Display page: a test card of each size, written as
// a BMP file of that name when it is first drawn.
struct DefaultPicture {
  std::u16string_view name;
  uint32_t width;
  uint32_t height;
};
inline constexpr std::array<DefaultPicture, 5> kDefaultPictures{{
    {u"Image_640x480.Bmp", 640, 480},
    {u"Image_800x600.Bmp", 800, 600},
    {u"Image_1280x1024.Bmp", 1280, 1024},
    {u"Image_1920x1080.Bmp", 1920, 1080},
    {u"Image_1440x900.Bmp", 1440, 900},
}};

// The default picture of a monitor's preferred size; "Image_1280x1024.Bmp" for a size
// that has none.
std::u16string_view DefaultPictureFor(uint32_t width, uint32_t height);

// The default picture a picture-list entry names, or null when the entry is a path.
const DefaultPicture* FindDefaultPicture(std::u16string_view entry);

// The picture list at the page's creation: the five default names in the list's order
// (its first entry is the one selected).
std::vector<std::u16string> InitialPictureList();

// Adds a browsed file's full path at its sorted place and returns the index to select.
// A path already listed is not added twice; its index is returned.
size_t AddPicturePath(std::vector<std::u16string>& list, std::u16string path);

}  // namespace zev::utility
