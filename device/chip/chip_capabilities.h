#pragma once

#include <cstdint>

namespace zev {

// The first FPGA prototype build that carries each feature. The production chip
// (FPGA_REV 0) has them all; its revision decides only the assist generations.
struct FpgaFeatureBuilds {
  uint32_t packed24Bpp = 54;   // 3 bytes per pixel in 24-bit modes
  uint32_t oldI2cAssist = 66;  // I2C assist, first generation
  uint32_t internalHdmi = 79;  // may carry the internal HDMI transmitter
  uint32_t newI2cAssist = 103; // I2C assist, second generation
  uint32_t hdmiAssist = 128;   // HDMI assist for the transmitter's registers
};
inline constexpr FpgaFeatureBuilds kFirstFpgaBuildWith{};

// What the chip can do, decoded from its two identity words. The library keeps one
// with the open device (UsbDevice::chip); the virtual adapter decodes its variant's
// words with the same function, so both follow one table.
struct ChipCapabilities {
  uint32_t idRev = 0;    // ID_REV: device ID in bits 31:16, revision in bits 15:0
  uint32_t fpgaRev = 0;  // FPGA_REV: 0 on the production chip, else the FPGA build
  bool silicon = true;        // the production chip
  bool revA0 = true;          // production chip revision A0
  bool packed24Bpp = true;    // 3 bytes per pixel in 24-bit modes
  bool hdmiAssist = false;    // the HDMI assist reaches the transmitter's registers
  bool internalHdmi = true;   // the internal HDMI transmitter may be present
  uint32_t i2cAssist = 1;     // I2C transfer mechanism: 0 plain FIFO, 1 old assist, 2 new assist

  friend bool operator==(const ChipCapabilities&, const ChipCapabilities&) = default;
};

// A failed FPGA_REV read yields the read-failure marker, which decodes as an FPGA
// build of at least 128 (every feature, new assists).
constexpr ChipCapabilities DecodeChipCapabilities(uint32_t idRev, uint32_t fpgaRev) {
  const FpgaFeatureBuilds& first = kFirstFpgaBuildWith;
  ChipCapabilities c;
  c.idRev = idRev;
  c.fpgaRev = fpgaRev;
  c.silicon = fpgaRev == 0;
  const bool laterRevision = (idRev & 0xFFFF) != 0;
  if (c.silicon) {
    c.revA0 = !laterRevision;
    c.packed24Bpp = true;
    c.hdmiAssist = laterRevision;
    c.internalHdmi = true;
    c.i2cAssist = laterRevision ? 2 : 1;
    return c;
  }
  c.revA0 = false;
  c.packed24Bpp = fpgaRev >= first.packed24Bpp;
  c.hdmiAssist = fpgaRev >= first.hdmiAssist;
  c.internalHdmi = fpgaRev >= first.internalHdmi;
  c.i2cAssist = fpgaRev >= first.newI2cAssist ? 2 : fpgaRev >= first.oldI2cAssist ? 1 : 0;
  return c;
}

// A record that was never filled reads as words of 0: the production chip, revision A0.
static_assert(ChipCapabilities{} == DecodeChipCapabilities(0, 0));

}  // namespace zev
