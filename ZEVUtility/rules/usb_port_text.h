#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/usb/usb_topology.h"

namespace zev::utility {

// The port the adapter is plugged into, as a production line reads it off the EEPROM
// page to know which socket it is programming.

// "low speed", "full speed", "high speed", "SuperSpeed"; "unknown speed" otherwise.
std::u16string_view UsbPortSpeedName(uint8_t speedCode);

// "USB port 1-4.2, high speed" for the first adapter the walk found;
// "USB port: no adapter found" when it found none.
std::u16string UsbPortStatusText(const UsbTopology& topology);

}  // namespace zev::utility
