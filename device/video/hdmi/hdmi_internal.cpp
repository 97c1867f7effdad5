/*
 * Register access to the internal transmitter through 32-bit chip registers. The sequence helpers
 * are built on HdmiIntSetReg; they stop at the first failed transfer and leave earlier writes in
 * place. HdmiIsInternal decides from the stored chip record before it reads any identity register.
 */
#include "device/video/hdmi/hdmi_internal.h"

#include "device/chip/registers.h"
#include "device/usb/register_access.h"
#include "device/video/hdmi/sii9134_registers.h"

namespace zev {
namespace {

// Only the low 10 bits select the register, so 0x412 and 0x012 reach the same chip register.
uint32_t InternalAddress(uint32_t reg) { return HdmiCoreRegister(reg & 0x3FF); }

}  // namespace

bool HdmiIntSetReg(UsbDevice* dev, uint32_t reg, uint32_t value) {
  return GfxSetRegDWBool(dev, InternalAddress(reg), value);
}

bool HdmiIntGetReg(UsbDevice* dev, uint32_t reg, uint32_t* value) {
  return GfxGetRegDWBool(dev, InternalAddress(reg), value);
}

bool HdmiIntSetRegs(UsbDevice* dev, std::initializer_list<HdmiRegValue> writes) {
  for (const HdmiRegValue& w : writes) {
    if (!HdmiIntSetReg(dev, w.reg, w.value)) return false;
  }
  return true;
}

bool HdmiIntSetBytes(UsbDevice* dev, uint32_t first, std::span<const uint8_t> bytes) {
  // Example: first 0x100 with three bytes writes registers 0x100, 0x101 and 0x102.
  uint32_t reg = first;
  for (uint8_t byte : bytes) {
    if (!HdmiIntSetReg(dev, reg++, byte)) return false;
  }
  return true;
}

bool HdmiIntClearPacket(UsbDevice* dev, uint32_t first) {
  for (uint32_t reg = first; reg < first + kSii9134PacketBytes; ++reg) {
    if (!HdmiIntSetReg(dev, reg, 0)) return false;
  }
  return true;
}

bool HdmiIntSetBits(UsbDevice* dev, uint32_t reg, uint32_t bits) {
  uint32_t value = 0;
  // Bits above 7 of the read value are dropped before the write; if the read fails, nothing is
  // written.
  return HdmiIntGetReg(dev, reg, &value) && HdmiIntSetReg(dev, reg, (value & 0xFF) | bits);
}

bool HdmiIsInternal(UsbDevice* dev, bool* internal) {
  if (dev == nullptr || internal == nullptr) return false;
  // The record the bring-up stored, never a fresh read.
  if (dev->chip.silicon) {
    *internal = true;
    return true;
  }
  // The silicon flag is checked first, so internalHdmi matters only on FPGA builds.
  if (!dev->chip.internalHdmi) {
    *internal = false;
    return true;
  }
  uint32_t hi = 0;
  uint32_t lo = 0;
  if (!HdmiIntGetReg(dev, SII9134_DID_HI, &hi) || !HdmiIntGetReg(dev, SII9134_DID_LO, &lo)) return false;
  *internal = (hi & 0xFF) == kHdmiInternalDidHi && (lo & 0xFF) == kHdmiInternalDidLo;
  return true;
}

}  // namespace zev
