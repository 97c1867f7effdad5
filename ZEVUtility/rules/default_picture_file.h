#pragma once

#include <string>
#include <string_view>

#include "ZEVUtility/rules/picture_list.h"

namespace zev::utility {

// The file a picture-list entry is drawn from: a default picture's file in `directory`
// (the current directory), any other entry is a path already.
std::string PictureFilePath(std::u16string_view entry, const std::string& directory);

// Writes the default picture's test card to its file in `directory` unless a file of
// that name is there already (then that file is drawn instead, as it stands). The path,
// or empty with the reason in `error` when the file could not be written.
std::string EnsureDefaultPictureFile(const DefaultPicture& picture, const std::string& directory, std::string* error);

}  // namespace zev::utility
