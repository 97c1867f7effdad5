#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEVUtility/core/adapter_hotplug.h"
#include "device/usb/usb_backend.h"

namespace zev::tool {

// One run of zevtool over `backend`: reads the command line (without the program
// name), runs the command, prints its result on `out` (failures on `err` unless
// --json) and returns the exit status. `makeHotplug` gives the system's notifications
// of adapters coming and going, for the commands that wait for them (may be null).
int RunZevtool(const std::vector<std::string>& args, UsbBackend& backend, std::FILE* out, std::FILE* err,
               std::function<std::unique_ptr<utility::AdapterHotplug>()> makeHotplug = nullptr);

}  // namespace zev::tool
