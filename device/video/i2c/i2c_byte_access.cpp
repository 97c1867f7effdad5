// VgaI2cReadByte and VgaI2cWriteByte: one register byte of the current target device,
// by the transfer mechanism VgaI2cInit chose (plain FIFO, old assist, new assist).
#include "device/chip/registers.h"
#include "device/core/clock.h"
#include "device/core/device_diag.h"
#include "device/usb/register_access.h"
#include "device/usb/tick.h"
#include "device/video/i2c/i2c_block.h"
#include "device/video/i2c/i2c_master.h"

namespace zev {
namespace {

// Values of ctx->I2cAssistMode as VgaI2cInit stores them; the byte routines treat any other value
// like kPlainFifo.
enum : uint32_t { kPlainFifo = 0, kOldAssist = 1, kNewAssist = 2 };

// Assist command word.
constexpr uint32_t kAssistCommand = 0x20000000;     // bit 29: every command; failure once completed
constexpr uint32_t kAssistRead = 0x00050000;        // bits 16 and 18
constexpr uint32_t kNewAssistCommand = 0x08000000;  // bit 27
constexpr uint32_t kAssistBusy = 0x80000000;        // bit 31: busy; go for the new assist
constexpr uint32_t kAssistTimeoutMs = 100;

// Without a context, the plain FIFO path is used.
uint32_t AssistMode(const UsbDevice* dev) { return dev->ctx != nullptr ? dev->ctx->I2cAssistMode : kPlainFifo; }

// Issues one assist command and polls its busy bit. False when it is still busy after
// 100 ms; else the completed word is stored.
bool RunAssist(UsbDevice* dev, uint32_t mode, uint32_t command, uint32_t* completed) {
  // Only the two assist modes reach this point; the old assist uses IC_CSR and the new one uses
  // IC_ACCESS.
  const uint32_t reg = mode == kOldAssist ? IC_CSR : IC_ACCESS;
  // The new assist receives the command twice: first with bit 27 alone, then with bit 31 added as
  // go. The old assist gets a single write, after which its busy bit is only polled.
  if (mode == kNewAssist) {
    command |= kNewAssistCommand;
    GfxSetRegDW(dev, reg, command);
    command |= kAssistBusy;
  }
  GfxSetRegDW(dev, reg, command);
  const uint32_t start = GetTickCount();
  for (;;) {
    const bool expired = TickTimeoutElapsed(start, kAssistTimeoutMs);  // judged before the read
    const uint32_t status = GfxGetRegDW(dev, reg);
    if ((status & kAssistBusy) == 0) {
      *completed = status;
      return true;
    }
    if (expired) return false;
  }
}

// Example: register 0x3D with data 0x12 gives 0x20003D12 for a write, and reading register 0x08
// gives 0x20050800.
uint32_t RegisterCommand(uint8_t reg) { return kAssistCommand | static_cast<uint32_t>(reg) << 8; }

bool FifoRead(UsbDevice* dev, uint8_t reg, uint8_t* out) {
  I2cWriteData(dev, reg);
  I2cReadCmd(dev);  // restart enabled: a restart-read follows the register address
  const uint32_t start = GetTickCount();
  for (;;) {
    const bool expired = TickTimeoutElapsed(start, kI2cFifoTimeoutMs);  // judged before the read
    if (!I2cRxFifoEmpty(dev)) break;
    if (expired) {
      DevPrintf(dev, "\n ERROR:  VgaI2cReadByte() timed out waiting for RxFifo NotEmpty!\n");
      return false;
    }
  }
  *out = static_cast<uint8_t>(I2cReadData(dev));
  // The raw status must equal 0x0710 exactly; any extra bit, such as TX_ABRT, fails the read, even
  // though the data byte is already stored in out.
  const uint16_t raw = I2cGetRawIntSts(dev);
  if (raw == kI2cRawIntStsDone) return true;
  DevPrintf(dev, "ERROR: VgaI2cReadByte() after read data, bad wRawIntSts=0x%04X, s/b 0x%04X\n", raw,
            kI2cRawIntStsDone);
  if ((raw & kI2cRawIntTxAbort) != 0) {
    DevPrintf(dev, "ERROR: VgaI2cReadByte() after read data, TxAbort, TxAbortSrc=0x%04X\n",
              I2cReadReg(dev, IC_TX_ABRT_SOURCE));
  }
  return false;
}

bool AssistRead(UsbDevice* dev, uint32_t mode, uint8_t reg, uint8_t* out) {
  uint32_t word = 0;
  // The completed word carries the byte read in its low 8 bits and the failure flag in bit 29; the
  // byte is stored before the flag is checked.
  if (!RunAssist(dev, mode, RegisterCommand(reg) | kAssistRead, &word)) {
    DevPrintf(dev, mode == kOldAssist ? "ERROR:  VgaI2cReadByte() timed out w/ assist\n"
                                      : "ERROR:  VgaI2creadByte() timed out w/ assist\n");
    return false;
  }
  *out = static_cast<uint8_t>(word);
  if ((word & kAssistCommand) == 0) return true;
  DevPrintf(dev,
            mode == kOldAssist ? "ERROR: VgaI2cReadByte() failed w/ old assist, RawIntSts=0x%04X\n"
                               : "ERROR: VgaI2cReadByte() failed w/ new assist, RawIntSts=0x%04X\n",
            I2cGetRawIntSts(dev));
  return false;
}

// Widens to unsigned long to match the %lX conversions below.
unsigned long Reg32(UsbDevice* dev, uint32_t reg) { return GfxGetRegDW(dev, reg); }

// The block's state after a failed read, as full 32-bit registers.
void DumpI2cRegisters(UsbDevice* dev) {
  DevPrintf(dev, "IC_CSR             = 0x%08lX\n", Reg32(dev, IC_CSR));
  DevPrintf(dev, "I2C_DATA_CMD       = 0x%08lX\n", Reg32(dev, IC_DATA_CMD));
  DevPrintf(dev, "I2C_INT_STAT       = 0x%08lX\n", Reg32(dev, IC_INTR_STAT));
  DevPrintf(dev, "I2C_RAW_INTR_STAT  = 0x%08lX\n", Reg32(dev, IC_RAW_INTR_STAT));
  DevPrintf(dev, "I2C_STATUS         = 0x%08lX\n", Reg32(dev, IC_STATUS));
  DevPrintf(dev, "I2C_TX_ABRT_SOURCE = 0x%08lX\n", Reg32(dev, IC_TX_ABRT_SOURCE));
}

bool FifoWrite(UsbDevice* dev, uint8_t reg, uint8_t data) {
  // The register address and the data go out as one two-byte write to the target already selected.
  I2cWriteData(dev, reg);
  I2cWriteData(dev, data);
  bool ok = true;
  // After a timeout the raw status is still read and printed, and the result is false even if the
  // status then matches.
  if (I2cWaitNotBusy(dev)) {
    DevPrintf(dev, "ERROR: VgaI2cWriteByte() timed out sending byte\n");
    ok = false;
  }
  const uint16_t raw = I2cGetRawIntSts(dev);
  if (raw == kI2cRawIntStsDone) return ok;
  DevPrintf(dev, "ERROR: VgaI2cWriteByte() after send byte, bad wRawIntSts=0x%04X, s/b 0x%04X\n", raw,
            kI2cRawIntStsDone);
  if ((raw & kI2cRawIntTxAbort) != 0) {
    DevPrintf(dev, "ERROR: VgaI2cWriteByte() after send RegAddr, TxAbort, TxAbortSrc=0x%04X\n",
              I2cReadReg(dev, IC_TX_ABRT_SOURCE));
  }
  return false;
}

bool AssistWrite(UsbDevice* dev, uint32_t mode, uint8_t reg, uint8_t data) {
  uint32_t word = 0;
  // The data byte fills bits 0-7 under the register in bits 8-15; a write sets none of the read
  // bits.
  if (!RunAssist(dev, mode, RegisterCommand(reg) | data, &word)) {
    DevPrintf(dev, "ERROR:  VgaI2cWriteByte() timed out w/ assist\n");
    return false;
  }
  if ((word & kAssistCommand) == 0) return true;
  DevPrintf(dev,
            mode == kOldAssist ? "ERROR: VgaI2cWriteByte() failed w/ old assist, RawIntSts=0x%04X\n"
                               : "ERROR: VgaI2cWriteByte() failed w/ new assist, RawIntSts=0x%04X\n",
            I2cGetRawIntSts(dev));
  return false;
}

}  // namespace

bool VgaI2cReadByte(UsbDevice* dev, uint8_t reg, uint8_t* out) {
  if (dev == nullptr || out == nullptr) return false;
  *out = 0xFF;
  // out was preset to 0xFF, so a timeout before any data arrives leaves 0xFF. Reading IC_CLR_INTR
  // clears earlier interrupts, so the exact 0x0710 comparison after the transfer sees only this
  // transfer's bits.
  I2cClearInt(dev, IC_CLR_INTR);
  const uint32_t mode = AssistMode(dev);
  const bool ok = mode == kOldAssist || mode == kNewAssist ? AssistRead(dev, mode, reg, out) : FifoRead(dev, reg, out);
  // Only reads dump the block's registers on failure; VgaI2cWriteByte just returns false.
  if (!ok) DumpI2cRegisters(dev);
  return ok;
}

bool VgaI2cWriteByte(UsbDevice* dev, uint8_t reg, uint8_t data) {
  if (dev == nullptr) return false;
  // The same clearing as in the read, which FifoWrite's exact status comparison depends on.
  I2cClearInt(dev, IC_CLR_INTR);
  const uint32_t mode = AssistMode(dev);
  return mode == kOldAssist || mode == kNewAssist ? AssistWrite(dev, mode, reg, data) : FifoWrite(dev, reg, data);
}

}  // namespace zev
