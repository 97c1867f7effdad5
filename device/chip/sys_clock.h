#pragma once

#include <cstdint>

#include "device/usb/usb_device.h"

namespace zev {

struct LibContext;

// Sets ctx.gSysClk from the frequency index 1..4 and prints the banner.
bool GfxChangeSysClk(LibContext& ctx, int32_t index);
// Programs the system PLL for `sysClk` (the fixed settings where the chip has them,
// else the divider search).
bool config_sys_clk(uint32_t sysClk, UsbDevice* dev);

}  // namespace zev
