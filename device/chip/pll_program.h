#pragma once

#include <cstdint>

#include "device/chip/registers.h"
#include "device/chip/pll_search.h"
#include "device/usb/usb_device.h"

namespace zev {

// Control register bits of both PLLs (SYS_PLL_CTL, PIX_PLL_CTL).
inline constexpr uint32_t kPllCtlReset = 0x8000000F;
inline constexpr uint32_t kPllCtlStage0 = 0x5;   // cleared to start stage 0
inline constexpr uint32_t kPllCtlStage1 = 0xA;   // cleared to start stage 1
inline constexpr uint32_t kPllCtlBypass = 1u << 31;  // cleared last to switch to the PLL output

// The three registers of one PLL.
struct PllRegisters {
  uint32_t ctl;
  uint32_t stage0Cfg;
  uint32_t stage1Cfg;
};

inline constexpr PllRegisters kSysPll{SYS_PLL_CTL, SYS_PLL0_CFG, SYS_PLL1_CFG};
inline constexpr PllRegisters kPixPll{PIX_PLL_CTL, PIX_PLL0_CFG, PIX_PLL1_CFG};

// Loads `settings` into a PLL: control register to its reset value, stage 1 and
// stage 0 words, start the stages in use (2 ms each to settle), then switch to the
// PLL output. With `printWords` each stage word is printed before it is written.
void ProgramPll(UsbDevice* dev, const PllRegisters& pll, const PllSettings& settings, bool printWords);

// The pixel clock on the production chip: the divider search for `pixClk`, programmed
// into the pixel PLL.
bool config_pix_clk(uint32_t pixClk, UsbDevice* dev);
// The FPGA prototype's PLLs: out of reset and bypass, as its clocks come from the DCM.
void FpgaReleasePlls(UsbDevice* dev);

}  // namespace zev
