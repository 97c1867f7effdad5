/*
 * Turns picture-list entries into file paths and writes a default picture's test card when its
 * file is first needed. Both functions build the default's path through InDirectory, so they name
 * the same file for the same directory.
 */
#include "ZEVUtility/rules/default_picture_file.h"

#include <sys/stat.h>

#include "ZEVUtility/rules/test_card.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/video/picture/rgb_picture.h"

namespace zev::utility {
namespace {

std::string InDirectory(const std::string& directory, std::u16string_view name) {
  std::string path = directory;
  // A slash is added only when the directory lacks one, so "pics" and "pics/" both give
  // "pics/<name>"; an empty directory leaves the bare name.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + ToUtf8(name);
}

}  // namespace

std::string PictureFilePath(std::u16string_view entry, const std::string& directory) {
  if (const DefaultPicture* picture = FindDefaultPicture(entry)) return InDirectory(directory, picture->name);
  // Any entry that is not a default picture is taken as a path and only converted to UTF-8.
  return ToUtf8(entry);
}

std::string EnsureDefaultPictureFile(const DefaultPicture& picture, const std::string& directory,
                                     std::string* error) {
  const std::string path = InDirectory(directory, picture.name);
  struct stat existing {};
  // lstat does not follow links, so any existing entry of that name, even a link, is returned and
  // nothing is written.
  if (::lstat(path.c_str(), &existing) == 0) return path;
  // A failed write gives an empty path; the caller takes the reason from `error`.
  if (!WriteBmp24File(TestCard(picture.width, picture.height), path, error)) return {};
  return path;
}

}  // namespace zev::utility
