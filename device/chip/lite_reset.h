#pragma once

#include <cstdint>

#include "device/usb/usb_device.h"

namespace zev {

// Lite reset through HW_CFG: sets the bit and checks once that the chip cleared it.
bool VoskarLRST(UsbDevice* dev);

}  // namespace zev
