/*
 * Keeps the Display page's picture list. Default test-card names are looked up by screen size or
 * by list entry, and browsed paths are inserted in sorted order without duplicates.
 */
#include "ZEVUtility/rules/picture_list.h"

#include <algorithm>

#include "ZEVUtility/rules/sorted_list.h"

namespace zev::utility {
namespace {

constexpr std::u16string_view kOtherSizesPicture = u"Image_1280x1024.Bmp";

}  // namespace

// This is a linear scan where the first exact width and height match wins: 1440x900 gives
// "Image_1440x900.Bmp", and 1024x768 falls back to the 1280x1024 picture.
std::u16string_view DefaultPictureFor(uint32_t width, uint32_t height) {
  for (const DefaultPicture& picture : kDefaultPictures) {
    if (picture.width == width && picture.height == height) return picture.name;
  }
  return kOtherSizesPicture;
}

const DefaultPicture* FindDefaultPicture(std::u16string_view entry) {
  const auto found = std::find_if(kDefaultPictures.begin(), kDefaultPictures.end(),
                                  [&](const DefaultPicture& picture) { return picture.name == entry; });
  return found != kDefaultPictures.end() ? &*found : nullptr;
}

std::vector<std::u16string> InitialPictureList() {
  std::vector<std::u16string> list;
  for (const DefaultPicture& picture : kDefaultPictures) InsertSorted(list, std::u16string(picture.name));
  return list;
}

size_t AddPicturePath(std::vector<std::u16string>& list, std::u16string path) {
  // The duplicate test is an exact string comparison, so paths that differ only in letter case are
  // both listed.
  const auto listed = std::find(list.begin(), list.end(), path);
  if (listed != list.end()) return static_cast<size_t>(listed - list.begin());
  return InsertSorted(list, std::move(path));
}

}  // namespace zev::utility
