#pragma once

#include <cstdint>

#include "device/chip/chip_capabilities.h"
#include "device/usb/usb_device.h"

namespace zev {

// Which chip the library talks to.
//
// ChipRevision and FpgaRevision read their register afresh (a failed read gives the
// read-failure marker). The capability questions answer from the record kept with the
// open device (UsbDevice::chip): the first question reads the identity words, and the
// record is kept once both reads succeeded; the bring-up stores it again at its end.
// Until a record is kept every question reads afresh, so a failed FPGA_REV read counts
// as an FPGA build of at least 128 for that question only.
uint32_t ChipRevision(UsbDevice* dev);  // ID_REV bits 15:0
uint32_t FpgaRevision(UsbDevice* dev);  // FPGA_REV; 0 on the production chip

// The capabilities of the open device (see above).
ChipCapabilities CapabilitiesOf(UsbDevice* dev);
// Stores the identity words the bring-up read and their decoding with the device.
void StoreChipIdentity(UsbDevice* dev, uint32_t idRev, uint32_t fpgaRev);

bool IsSiliconChip(UsbDevice* dev);
bool IsSiliconRevA0(UsbDevice* dev);
bool HasHdmiAssist(UsbDevice* dev);
bool HasPacked24Bpp(UsbDevice* dev);  // 3 bytes per pixel in 24-bit modes
// I2C transfer mechanism: 0 plain FIFO, 1 old assist, 2 new assist.
uint32_t I2cGetAssistMode(UsbDevice* dev);

}  // namespace zev
