/*
 * Models the display controller's DC_CTRL and DC_STS and decodes the plain registers the scan-out
 * uses. Timing registers are passed through to the chip's register store, with a guest error when
 * written during scan-out. DC_STS is rebuilt from flags on each read; Follow moves those flags
 * toward DC_CTRL, but only once a countdown of status reads started by a control change has run
 * out. Bits of the reset status the model does not drive are kept as they were at reset.
 */
#include "sim/units/display_controller_unit.h"

#include <cstdio>

#include "device/chip/registers.h"
#include "device/video/display/display_controller.h"
#include "sim/core/chip.h"

namespace zev::sim {
namespace {

// Status bits computed from the flags; any other reset bits are kept in otherStatusBits_.
constexpr uint32_t kModelledStatusBits =
    DC_STS_RUNNING | DC_STS_VBLANK_INT_ | DC_STS_BLANKED | DC_STS_BLANK_PENDING_ | DC_STS_BLANK_INT_;
// The DC_STS bits software clears by writing 1; the others are read-only.
constexpr uint32_t kWriteOneToClearBits = DC_STS_VBLANK_INT_ | DC_STS_BLANK_INT_;

// The six timing registers, which the controller reads while it scans out.
bool IsTimingRegister(uint16_t address) { return address >= DC_HSIZE && address <= DC_VSYNC; }

// A packed register field: the value programmed minus one in 12 bits.
uint32_t High(uint32_t reg) { return ((reg >> 16) & 0xFFF) + 1; }
// Example: a register holding 0x031F027F decodes as High 0x31F + 1 = 800 and Low 0x27F + 1 = 640.
uint32_t Low(uint32_t reg) { return (reg & 0xFFF) + 1; }

}  // namespace

// Calls Reset so that the flags start from the chip's reset values.
DisplayControllerUnit::DisplayControllerUnit(Chip& chip) : Unit(chip) { Reset(); }

bool DisplayControllerUnit::Decodes(uint16_t address) const {
  return address == DC_CTRL || address == DC_STS || IsTimingRegister(address);
}

// Counts as scanning out while still running after the enable bit has been cleared but before
// Follow has acted on it.
bool DisplayControllerUnit::ScanningOut() const { return running_ || (ctrl_ & DC_CTRL_ENABLE) != 0; }

uint32_t DisplayControllerUnit::Read(uint16_t address) {
  if (address == DC_CTRL) return ctrl_;
  if (IsTimingRegister(address)) return chip().Peek(address);
  // With kStatusLagReads at 2, after a control change the first two DC_STS reads return the old
  // state and the third calls Follow.
  if (lagReads_ > 0) {
    --lagReads_;
  } else {
    Follow();
  }
  return Status();
}

void DisplayControllerUnit::Write(uint16_t address, uint32_t value) {
  if (IsTimingRegister(address)) {
    // The controller takes the new value at once, in the middle of a frame: the
    // monitor loses the picture. Software programs timings while it is disabled.
    if (ScanningOut()) {
      char text[112];
      std::snprintf(text, sizeof text, "write of 0x%08X to %s while the display controller scans out", value,
                    chip().Label(address).c_str());
      chip().ReportGuestError({GuestErrorKind::TimingWhileScanning, address, value, text});
    }
    chip().Poke(address, value);
    return;
  }
  if (address == DC_STS) {
    // Refused bits are ones written that are neither write-one-to-clear nor currently read as 1,
    // so writing back a value just read is never reported.
    if (const uint32_t refused = value & ~kWriteOneToClearBits & ~Status(); refused != 0) {
      char text[96];
      std::snprintf(text, sizeof text, "write to read-only bits 0x%08X of %s", refused, chip().Label(address).c_str());
      chip().ReportGuestError({GuestErrorKind::ReadOnlyBits, address, refused, text});
    }
    // Clears only the interrupts written as 1; the blanked and running state stay.
    if ((value & DC_STS_BLANK_INT_) != 0) blankInt_ = false;
    if ((value & DC_STS_VBLANK_INT_) != 0) vblankInt_ = false;
    return;
  }
  // Only a change in blank or enable restarts the lag; a write repeating them leaves a countdown
  // running, while a change during one restarts it.
  const uint32_t changed = (ctrl_ ^ value) & (DC_CTRL_BLANK | DC_CTRL_ENABLE);
  ctrl_ = value;
  if (changed != 0) lagReads_ = kStatusLagReads;
}

void DisplayControllerUnit::Reset() {
  ctrl_ = chip().ResetValue(DC_CTRL);
  const uint32_t status = chip().ResetValue(DC_STS);
  otherStatusBits_ = status & ~kModelledStatusBits;
  blanked_ = (status & DC_STS_BLANKED) != 0;
  running_ = (status & DC_STS_RUNNING) != 0;
  blankInt_ = (status & DC_STS_BLANK_INT_) != 0;
  vblankInt_ = (status & DC_STS_VBLANK_INT_) != 0;
  lagReads_ = 0;
}

// The controller acts on DC_CTRL at a frame boundary; a blank taking effect raises
// both interrupts.
void DisplayControllerUnit::Follow() {
  const bool wantBlank = (ctrl_ & DC_CTRL_BLANK) != 0;
  // Interrupts are raised only on the transition into blanked; neverBlanks keeps the blank
  // pending, and clearing the blank request unblanks at once.
  if (wantBlank && !blanked_ && !neverBlanks) {
    blanked_ = true;
    blankInt_ = true;
    vblankInt_ = true;
  } else if (!wantBlank) {
    blanked_ = false;
  }
  const bool wantRunning = (ctrl_ & DC_CTRL_ENABLE) != 0;
  // Stopping always takes effect; starting is suppressed by neverEnables.
  if (wantRunning != running_ && (!wantRunning || !neverEnables)) running_ = wantRunning;
}

uint32_t DisplayControllerUnit::Status() const {
  // Pending means a blank is requested but not yet taken effect.
  const bool pending = (ctrl_ & DC_CTRL_BLANK) != 0 && !blanked_;
  return otherStatusBits_ | (running_ ? DC_STS_RUNNING : 0) | (vblankInt_ ? DC_STS_VBLANK_INT_ : 0) |
         (blanked_ ? DC_STS_BLANKED : 0) | (pending ? DC_STS_BLANK_PENDING_ : 0) |
         (blankInt_ ? DC_STS_BLANK_INT_ : 0);
}

uint32_t DisplayControllerUnit::BitsPerPixel() const {
  // When several depth bits are set the widest one wins.
  if ((ctrl_ & DC_CTRL_32BPP) != 0) return 32;
  if ((ctrl_ & DC_CTRL_16BPP) != 0) return 16;
  if ((ctrl_ & DC_CTRL_8BPP) != 0) return 8;
  return 0;
}

uint32_t DisplayControllerUnit::BytesPerPixel() {
  const uint32_t bits = BitsPerPixel();
  // 32-bit pixels take 3 bytes on variants with packed 24 bpp, else 4; 8 and 16 give 1 and 2, and
  // no depth gives 0.
  if (bits == 32) return chip().Variant().HasPacked24Bpp() ? 3 : 4;
  return bits / 8;
}

DcTiming DisplayControllerUnit::Timing() {
  const uint32_t hSize = chip().Peek(DC_HSIZE), hBlank = chip().Peek(DC_HBLANK), hSync = chip().Peek(DC_HSYNC);
  const uint32_t vSize = chip().Peek(DC_VSIZE), vBlank = chip().Peek(DC_VBLANK), vSync = chip().Peek(DC_VSYNC);
  DcTiming t;
  t.width = Low(hSize);
  // Each size register holds the visible size in the low field and the total in the high field;
  // blank and sync registers hold start high and end low.
  t.hTotal = High(hSize);
  t.hBlankStart = High(hBlank);
  t.hBlankEnd = Low(hBlank);
  t.hSyncStart = High(hSync);
  t.hSyncEnd = Low(hSync);
  t.height = Low(vSize);
  t.vTotal = High(vSize);
  t.vBlankStart = High(vBlank);
  t.vBlankEnd = Low(vBlank);
  t.vSyncStart = High(vSync);
  t.vSyncEnd = Low(vSync);
  return t;
}

uint32_t DisplayControllerUnit::FrameBufferBase() { return chip().Peek(DC_FBBASE); }

uint32_t DisplayControllerUnit::FrameLength() { return chip().Peek(DC_FRAME_LEN); }

DcInterfaceControl DisplayControllerUnit::Interface(DcInterface which) {
  // Any value other than Dac or Hdmi selects the DVO control register.
  const uint16_t address = which == DcInterface::Dac    ? DC_IF_DAC_CTRL
                           : which == DcInterface::Hdmi ? DC_IF_HDMI_CTRL
                                                        : DC_IF_DVO_CTRL;
  const uint32_t v = chip().Peek(address);
  DcInterfaceControl c;
  c.value = v;
  c.enabled = (v & DC_IF_ENABLE) != 0;
  c.syncPol2 = (v & DC_IF_SYNC_POL2) != 0;
  c.syncPol1 = (v & DC_IF_SYNC_POL1) != 0;
  c.siliconVga = (v & DC_IF_SILICON_VGA) != 0;
  c.dpMode = (v & DC_IF_DP_MODE) != 0;
  c.dvoStyle = (v & DC_IF_DVO_STYLE) != 0;
  return c;
}

}  // namespace zev::sim
