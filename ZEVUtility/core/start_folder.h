#pragma once

#include <string>
#include <string_view>

namespace zev::utility {

// The longest current directory the program keeps as its start folder.
inline constexpr size_t kMaxStartFolderChars = 518;

// The process's current directory, or empty when it cannot be read (deleted, not
// reachable) or is longer than kMaxStartFolderChars. The log and the default pictures
// then fall back to bare names, which the system resolves against the current
// directory all the same.
std::string ReadCurrentFolder();

// `name` inside `folder`; the bare name when the folder is empty.
std::string PathIn(std::string_view folder, std::string_view name);

}  // namespace zev::utility
