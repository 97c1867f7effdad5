#include "device/chip/lite_reset.h"

#include "device/chip/registers.h"
#include "device/core/device_diag.h"
#include "device/usb/register_access.h"

namespace zev {

// The lite reset is over by the time the next transfer reaches the chip, so a single
// read-back decides.
// A failed read writes nothing: its marker has the device-reset bit set, and writing
// it back would turn the lite reset into a full one (the adapter leaves the bus).
bool VoskarLRST(UsbDevice* dev) {
  uint32_t hwCfg = 0;
  if (!GfxGetRegDWBool(dev, HW_CFG, &hwCfg)) {
    DevPrintf(dev, "ERROR:  VoskarLRST() cannot read HW_CFG, no reset written\n");
    return false;
  }
  GfxSetRegDW(dev, HW_CFG, hwCfg | HW_CFG_LRST);
  hwCfg = GfxGetRegDW(dev, HW_CFG);
  if ((hwCfg & HW_CFG_LRST) == 0) return true;
  DevPrintf(dev, "ERROR:  VoskarLRST() after LRST, bad HW_CFG=0x%08X\n", hwCfg);
  return false;
}

}  // namespace zev
