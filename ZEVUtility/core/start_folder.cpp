/*
 * Builds paths inside the process's start folder, which stays empty when the current directory
 * cannot be read or is too long.
 */
#include "ZEVUtility/core/start_folder.h"

#include <limits.h>
#include <unistd.h>

namespace zev::utility {

std::string ReadCurrentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return {};
  std::string folder(buffer);
  if (folder.size() > kMaxStartFolderChars) return {};
  return folder;
}

std::string PathIn(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  // A separator is added only when missing, so "/tmp" and "/tmp/" with "x" both give "/tmp/x".
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace zev::utility
