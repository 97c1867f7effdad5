/*
 * Wraps the I2C master block's registers as 16-bit values, going through the device's 32-bit
 * register access. The configuration setters share ConfigureDisabled, a read-modify-write that
 * refuses while IC_ENABLE bit 0 is set. Callers therefore disable the block with I2cDisable (which
 * first waits for bus activity to end), configure it, then call I2cEnable. Data moves through
 * IC_DATA_CMD: I2cWriteData queues bytes, I2cReadCmd queues reads, and I2cReadData collects a byte
 * once IC_STATUS reports the receive FIFO not empty.
 */
#include "device/video/i2c/i2c_block.h"

#include "device/chip/registers.h"
#include "device/core/clock.h"
#include "device/core/device_diag.h"
#include "device/usb/register_access.h"
#include "device/usb/tick.h"

namespace zev {
namespace {

constexpr uint16_t kConMasterMode = 1u << 0;
constexpr uint16_t kConSpeedMask = 3u << 1;
constexpr uint16_t kCon10BitMaster = 1u << 4;
constexpr uint16_t kConRestartEnable = 1u << 5;
constexpr uint16_t kTarAddressMask = 0x03FF;
constexpr uint16_t kTarTxModeMask = 0x0C00;
constexpr uint16_t kStatusActivity = 1u << 0;
constexpr uint16_t kStatusRxFifoNotEmpty = 1u << 3;
constexpr uint16_t kDataCmdRead = 0x100;

// Read-modify-write of a configuration register: refused while the block is enabled.
bool ConfigureDisabled(UsbDevice* dev, uint32_t reg, uint16_t clear, uint16_t set, const char* refusal) {
  // Only I2cSetSpeed passes no refusal text, so it fails silently while the block is enabled.
  if (I2cIsEnabled(dev)) {
    if (refusal != nullptr) DevPrintf(dev, "%s", refusal);
    return false;
  }
  // A failed read writes nothing: the marker's bits would land in the configuration.
  uint32_t value = 0;
  if (!GfxGetRegDWBool(dev, reg, &value)) return false;
  // Example: IC_TAR holding 0x0C55, with clear 0x03FF and set 0x3B, becomes 0x0C3B; whether that
  // write succeeded is not checked.
  I2cWriteReg(dev, reg, static_cast<uint16_t>((value & ~uint32_t{clear}) | set));
  return true;
}

}  // namespace

bool I2cWriteReg(UsbDevice* dev, uint32_t reg, uint16_t value) { return GfxSetRegDW(dev, reg, value) == 0; }

uint16_t I2cReadReg(UsbDevice* dev, uint32_t reg) { return static_cast<uint16_t>(GfxGetRegDW(dev, reg)); }

void I2cEnable(UsbDevice* dev) { I2cWriteReg(dev, IC_ENABLE, 1); }

bool I2cIsEnabled(UsbDevice* dev) { return (I2cReadReg(dev, IC_ENABLE) & 1) != 0; }

bool I2cWaitNotBusy(UsbDevice* dev) {
  const uint32_t start = GetTickCount();
  for (;;) {
    // Expiry is sampled before the status read, so one last read always follows the deadline; a
    // bus that goes idle at the last moment still counts as idle.
    const bool expired = TickTimeoutElapsed(start, kI2cFifoTimeoutMs);  // judged before the read
    if ((I2cReadReg(dev, IC_STATUS) & kStatusActivity) == 0) return false;
    if (expired) return true;
  }
}

bool I2cDisable(UsbDevice* dev) {
  // The result is inverted: true means the bus is still busy, so only an idle bus gets disabled.
  if (I2cWaitNotBusy(dev)) return false;
  I2cWriteReg(dev, IC_ENABLE, 0);
  return true;
}

bool I2cClockSetup(UsbDevice* dev) {
  if (!I2cDisable(dev)) {
    DevPrintf(dev, "\n Cannot disable I2C: I2C is Busy!\n");
    return false;
  }
  // Checked again because I2cDisable ignores whether its IC_ENABLE write succeeded.
  if (I2cIsEnabled(dev)) {
    DevPrintf(dev, "\n I2C ERROR: I2C must be disabled to set clock!\n");
    return false;
  }
  I2cWriteReg(dev, IC_SS_SCL_LCNT, 12);
  I2cWriteReg(dev, IC_SS_SCL_HCNT, 6);
  return true;
}

// Example: speed 2 gives (2 << 1) & 6 = 4, a field value of 2; speed 4 shifts to 8 and masks to
// field 0.
bool I2cSetSpeed(UsbDevice* dev, uint16_t speed) {
  // The speed field is replaced, not ORed into, so a lower speed can follow a higher one.
  return ConfigureDisabled(dev, IC_CON, kConSpeedMask, static_cast<uint16_t>((speed << 1) & kConSpeedMask), nullptr);
}

bool I2cSetMstrAddrMode(UsbDevice* dev) {
  return ConfigureDisabled(dev, IC_CON, kCon10BitMaster, 0,
                           "\n I2C ERROR: I2C must be disabled to set master addressing mode!\n");
}

bool I2cEnableMaster(UsbDevice* dev) {
  return ConfigureDisabled(dev, IC_CON, 0, kConMasterMode, "\n I2C ERROR: I2C must be disabled to enable master!\n");
}

bool I2cEnableRestart(UsbDevice* dev) {
  return ConfigureDisabled(dev, IC_CON, 0, kConRestartEnable,
                           "\n I2C ERROR: I2C must be disabled to enable restart!\n");
}

bool I2cSetTargetAddr(UsbDevice* dev, uint16_t address) {
  return ConfigureDisabled(dev, IC_TAR, kTarAddressMask, address & kTarAddressMask,
                           "\n I2C ERROR: I2C must be disabled to set target address!\n");
}

// Example: mode 3 gives 0xC00 in bits 10-11; only the low two bits of mode survive the mask.
bool I2cSetTxMode(UsbDevice* dev, uint16_t mode) {
  return ConfigureDisabled(dev, IC_TAR, kTarTxModeMask, static_cast<uint16_t>((mode << 10) & kTarTxModeMask),
                           "\n I2C ERROR: I2C must be disabled to set Tx mode!\n");
}

uint16_t I2cClearInt(UsbDevice* dev, uint32_t reg) {
  // Valid clear registers lie on 4-byte steps from IC_CLR_INTR through IC_CLR_GEN_CALL; an address
  // inside that range but between steps is refused too.
  const bool clearRegister = reg >= IC_CLR_INTR && reg <= IC_CLR_GEN_CALL && (reg - IC_CLR_INTR) % 4 == 0;
  if (!clearRegister) DevPrintf(dev, "\n I2C ERROR: Invalid register for interrupt clearing!\n");
  return I2cReadReg(dev, reg);
}

uint16_t I2cGetRawIntSts(UsbDevice* dev) { return I2cReadReg(dev, IC_RAW_INTR_STAT); }

bool I2cRxFifoEmpty(UsbDevice* dev) { return (I2cReadReg(dev, IC_STATUS) & kStatusRxFifoNotEmpty) == 0; }

bool I2cWriteData(UsbDevice* dev, uint8_t byte) { return I2cWriteReg(dev, IC_DATA_CMD, byte); }

// Bit 8 (0x100) marks the queued entry as a read rather than a byte to send.
bool I2cReadCmd(UsbDevice* dev) { return I2cWriteReg(dev, IC_DATA_CMD, kDataCmdRead); }

uint16_t I2cReadData(UsbDevice* dev) { return I2cReadReg(dev, IC_DATA_CMD); }

}  // namespace zev
