#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZEVUtility/rules/production_checks.h"

namespace zev::utility {

// The image file of production programming read as the mode starts: opened, refused
// unread when longer than the limit, read, and its serial-number field checked.
struct SerialModeFile {
  SerialModeImage image;       // image.error: the text that refuses the file, else empty
  std::vector<uint8_t> bytes;  // the file's bytes when accepted
};
// `path` in UTF-8.
SerialModeFile ReadSerialModeFile(const std::string& path, uint32_t knownEepromSize);

}  // namespace zev::utility
