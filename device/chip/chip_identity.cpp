/*
 * Works out which chip the open device is by reading ID_REV and FPGA_REV and decoding them with
 * DecodeChipCapabilities. CapabilitiesOf keeps the decoded record on the UsbDevice once both reads
 * succeed, and every capability question goes through it. StoreChipIdentity overwrites that record
 * without reading anything.
 */
#include "device/chip/chip_identity.h"

#include "device/chip/registers.h"
#include "device/usb/register_access.h"

namespace zev {

uint32_t ChipRevision(UsbDevice* dev) { return GfxGetRegDW(dev, ID_REV) & 0xFFFF; }

uint32_t FpgaRevision(UsbDevice* dev) { return GfxGetRegDW(dev, FPGA_REV); }

ChipCapabilities CapabilitiesOf(UsbDevice* dev) {
  if (dev != nullptr && dev->chipKnown) return dev->chip;
  // FPGA_REV first: on an FPGA build the revision word decides nothing, so it is read
  // only for the production chip.
  uint32_t fpgaRev = 0;
  const bool fpgaRead = GfxGetRegDWBool(dev, FPGA_REV, &fpgaRev);
  uint32_t idRev = 0;
  bool idRead = true;
  // On an FPGA build idRev stays 0, which the decoding ignores; a failed FPGA_REV read is nonzero
  // too, so it skips this read.
  if (fpgaRev == 0) idRead = GfxGetRegDWBool(dev, ID_REV, &idRev);
  const ChipCapabilities decoded = DecodeChipCapabilities(idRev, fpgaRev);
  // With a null device or a failed read, the decoding is returned but not kept, so the next
  // question reads again.
  if (dev != nullptr && fpgaRead && idRead) {
    dev->chip = decoded;
    dev->chipKnown = true;
  }
  return decoded;
}

void StoreChipIdentity(UsbDevice* dev, uint32_t idRev, uint32_t fpgaRev) {
  dev->chip = DecodeChipCapabilities(idRev, fpgaRev);
  dev->chipKnown = true;
}

bool IsSiliconChip(UsbDevice* dev) { return CapabilitiesOf(dev).silicon; }

bool IsSiliconRevA0(UsbDevice* dev) { return CapabilitiesOf(dev).revA0; }

bool HasHdmiAssist(UsbDevice* dev) { return CapabilitiesOf(dev).hdmiAssist; }

bool HasPacked24Bpp(UsbDevice* dev) { return CapabilitiesOf(dev).packed24Bpp; }

uint32_t I2cGetAssistMode(UsbDevice* dev) { return CapabilitiesOf(dev).i2cAssist; }

}  // namespace zev
