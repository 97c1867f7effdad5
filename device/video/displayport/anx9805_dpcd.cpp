// DPCD access through the ANX9805's AUX channel, and the DPCD dump.
#include "device/core/device_diag.h"
#include "device/video/displayport/anx9805.h"

namespace zev {
namespace {

using namespace anx9805;

// This limit applies to the wait for the busy bit to clear after a read is started.
constexpr uint32_t kAuxTimeoutMs = 100;
// The read asks for two bytes (length field 1) and the first is the one wanted.
constexpr uint8_t kTwoByteRead = 0x10 | kAuxNativeRead;
// Compared with the masked byte count once the transfer completes; any other count fails the read.
constexpr uint32_t kExpectedCount = 2;

// The 20-bit DPCD address is split over three registers; for example 0x00202 is written as 0x02,
// 0x02 and 0x00, with bits above 19 dropped. The command is then written, the busy bit is set to
// start the transfer, and the code waits until the bit clears.
bool ReadDpcd(UsbDevice* dev, uint32_t address, uint32_t* value) {
  if (!Anx9805i2cSetup(dev, kDpAddress)) {
    DevPrintf(dev, "ERROR:  Anx9805ReadDpcdDw() failed calling Anx9805i2cSetup()\n");
    return false;
  }
  Anx9805SetRegDW(dev, kAuxAddress0, static_cast<uint8_t>(address));
  Anx9805SetRegDW(dev, kAuxAddress1, static_cast<uint8_t>(address >> 8));
  Anx9805SetRegDW(dev, kAuxAddress2, static_cast<uint8_t>((address >> 16) & 0x0F));
  Anx9805SetRegDW(dev, kAuxCommand, kAuxNativeRead);
  Anx9805SetRegDW(dev, kAuxCommand, kTwoByteRead);
  Anx9805SetRegDW(dev, kAuxControl, kAuxBusy);
  uint32_t control = 0;
  if (!Anx9805WaitReg(dev, kAuxControl, kAuxBusy, 0, kAuxTimeoutMs, &control)) {
    DevPrintf(dev, "ERROR:  Anx9805ReadDpcdDW() timed out 1000mS\n");
    return false;
  }
  // The count is checked before the data register is read, so a short or long transfer never
  // reaches *value.
  const uint32_t count = Anx9805GetRegDW(dev, kAuxByteCount) & kAuxCountMask;
  if (count != kExpectedCount) {
    DevPrintf(dev, "ERROR: Anx9805ReadDpcdDW() data count not 1=0x%08lX\n", static_cast<unsigned long>(count));
    return false;
  }
  const uint32_t data = Anx9805GetRegDW(dev, kAuxData);
  // On a failed data read *value keeps whatever it held before.
  if (data == kAnx9805ReadFailed) return false;
  *value = data;
  return true;
}

// The fields the dump covers, and where each section title goes.
struct DpcdRange {
  uint32_t first, last;
};
// Both ends of each range are included; together the ranges cover 146 addresses.
constexpr DpcdRange kDumpedRanges[] = {{0x000, 0x00B}, {0x080, 0x08F}, {0x100, 0x108}, {0x200, 0x20B}, {0x210, 0x270}};
constexpr uint32_t kDumpEnd = 0x270;
// Both title addresses lie in gaps between the ranges; the titles still print because the loop
// visits every address, including those it skips.
constexpr uint32_t kLinkConfigTitleAt = 0x090;
constexpr uint32_t kStatusTitleAt = 0x109;

// A linear scan over the five ranges.
bool Dumped(uint32_t address) {
  for (const DpcdRange& range : kDumpedRanges) {
    if (address >= range.first && address <= range.last) return true;
  }
  return false;
}

}  // namespace

// A null output is refused before any bus traffic. Every failed read is followed by a full dump of
// the ANX9805 registers.
bool Anx9805ReadDpcdDW(UsbDevice* dev, uint32_t dpcdAddress, uint32_t* value) {
  if (value == nullptr) return false;
  const bool ok = ReadDpcd(dev, dpcdAddress, value);
  if (!ok) Anx9805ShowRegs(dev);
  return ok;
}

// Only the addresses in kDumpedRanges are read, and unlisted ones cost no bus traffic. The first
// failed read ends the dump with false, after the register dump that Anx9805ReadDpcdDW prints.
bool DpDumpDpcd(UsbDevice* dev) {
  DevPrintf(dev, "===============================================================\n");
  DevPrintf(dev, "DPCD:");
  DevPrintf(dev, "\nReceiver Capability Field");
  for (uint32_t address = 0; address <= kDumpEnd; ++address) {
    if (address == kLinkConfigTitleAt) DevPrintf(dev, "\nLink Config Field");
    if (address == kStatusTitleAt) DevPrintf(dev, "\nLink/Sink Status Field");
    if (!Dumped(address)) continue;
    uint32_t value = 0;
    if (!Anx9805ReadDpcdDW(dev, address, &value)) {
      DevPrintf(dev, "\n");
      return false;
    }
    // The DPCD address serves as the entry index, so line breaks fall at multiples of 4 such as
    // 0x100 and 0x104.
    Anx9805PrintDumpEntry(dev, address, value);
  }
  DevPrintf(dev, "\n");
  return true;
}

}  // namespace zev
