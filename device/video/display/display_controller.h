#pragma once

#include <cstdint>

#include "device/chip/registers.h"
#include "device/usb/usb_device.h"
#include "device/video/display/dmt_mode.h"

namespace zev {

// Interface control value of DC_IF_DAC_CTRL, DC_IF_HDMI_CTRL and DC_IF_DVO_CTRL (the
// DC_CTRL and DC_STS bits are declared with their registers, registers.h).
inline constexpr uint32_t DC_IF_ENABLE = 1u << 0;
inline constexpr uint32_t DC_IF_SYNC_POL2 = 1u << 3;
inline constexpr uint32_t DC_IF_SYNC_POL1 = 1u << 4;
inline constexpr uint32_t DC_IF_SILICON_VGA = 1u << 5;
inline constexpr uint32_t DC_IF_DP_MODE = 1u << 8;
inline constexpr uint32_t DC_IF_DVO_STYLE = 1u << 9;

// Every position and size of a timing is programmed minus one into a 12-bit field.
inline constexpr uint32_t kDcTimingFieldMax = 0x1000;

// Handshake timeout of blank, unblank, enable and disable.
inline constexpr uint32_t kDcTimeoutMs = 250;

bool DcIsBlanked(UsbDevice* dev);  // DC_STS bit 8
bool DcIsEnabled(UsbDevice* dev);  // DC_STS bit 0

// Each refuses (false, nothing written) when DC_CTRL or DC_STS already shows the
// requested state or cannot be read; with bWait false it returns true right after the
// write, else once DC_STS follows (false after 250 ms).
bool DcBlank(UsbDevice* dev, bool bWait);
bool DcUnblank(UsbDevice* dev, bool bWait);
bool DcEnable(UsbDevice* dev, bool bWait);
bool DcDisable(UsbDevice* dev, bool bWait);

// Programs `mode` at `dwBpp` (8, 16 or 32) for output `port` (DC_PORT): blanks and
// disables the controller, sets the pixel clock, the control word, the timing
// registers, the frame length and the interface control, then enables it and, with
// bUnblank, unblanks it.
bool DcSetTiming(UsbDevice* dev, const DmtMode& mode, uint32_t dwBpp, bool bUnblank, uint32_t port);

}  // namespace zev
