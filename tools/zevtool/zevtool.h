#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "device/usb/usb_backend.h"

namespace zev::tool {

// One run of zevtool over `backend`: reads the command line (without the program
// name), runs the command, prints its result on `out` (failures on `err` unless
// --json) and returns the exit status.
int RunZevtool(const std::vector<std::string>& args, UsbBackend& backend, std::FILE* out, std::FILE* err);

}  // namespace zev::tool
