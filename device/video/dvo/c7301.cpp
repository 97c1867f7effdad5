// Register access to the CH7301 DVO transmitter.
#include "device/video/dvo/c7301.h"

#include "device/core/device_diag.h"
#include "device/video/i2c/i2c_master.h"

namespace zev {

bool C7301i2cSetup(UsbDevice* dev) { return VgaI2cSelectTarget(dev, kC7301Port, kC7301Address, "C7301i2cSetup"); }

void C7301SetRegDW(UsbDevice* dev, uint8_t reg, uint8_t value) {
  // VgaI2cWriteByte takes no address, so the write goes to the last selected target; C7301i2cSetup
  // must run first.
  if (!VgaI2cWriteByte(dev, reg, value)) DevPrintf(dev, "ERROR:  C7301SetRegDW() failed calling VgaI2cWriteByte()\n");
}

// Bit 7 is always set, and only a polarity of exactly 1 sets its bit: pol1 = 1, pol2 = 0 gives
// 0x88.
uint8_t C7301InputFormat(uint8_t bSyncPol1, uint8_t bSyncPol2) {
  uint8_t format = 0x80;
  if (bSyncPol1 == 1) format |= 0x08;
  if (bSyncPol2 == 1) format |= 0x10;
  return format;
}

}  // namespace zev
