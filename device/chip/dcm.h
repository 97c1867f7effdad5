#pragma once

#include <cstdint>

#include "device/usb/usb_device.h"

namespace zev {

// Result of the DCM divider search (FPGA pixel clock).
struct DcmSettings {
  uint32_t M = 0;
  uint32_t D = 0;
  uint32_t dwRefClk = 0;
  uint32_t dwFreq = 0;
};

// The FPGA's two DCM inputs, in Hz.
inline constexpr uint32_t kDcmInput27MHz = 27000000;
inline constexpr uint32_t kDcmInput50MHz = 50000000;

// DCM_CFG input selects accepted by VoskarSetDCM.
inline constexpr uint32_t kDcmSel27MHz = 0x6000000;
inline constexpr uint32_t kDcmSel50MHz = 0x2000000;

// DCM_CFG bits.
inline constexpr uint32_t kDcmStrobe = 1u << 31;
inline constexpr uint32_t kDcmPulseBits = 0x60000000;  // bits 30:29, pulsed while programming
inline constexpr uint32_t kDcmProgram = 1u << 28;      // held while programming, cleared to start
inline constexpr uint32_t kDcmReady = 1u << 24;        // the DCM accepted the settings
inline constexpr uint32_t kDcmLocked = 1u << 23;
inline constexpr uint32_t kDcmFixedBits = 0x00500000;  // bits 22 and 20, always written 1
inline constexpr uint32_t kDcmBusyMask = 0xE1000000;   // must read 0 before programming

void FindDcmSettings(DcmSettings* settings, uint32_t target);
bool VoskarSetDCM(UsbDevice* dev, uint32_t dwM, uint32_t dwD, uint32_t dwSel);
// The FPGA prototype's pixel clock: the closest DCM setting for `pixClk`, programmed
// with VoskarSetDCM. True when the DCM locked.
bool FpgaSetPixelClock(UsbDevice* dev, uint32_t pixClk);

}  // namespace zev
