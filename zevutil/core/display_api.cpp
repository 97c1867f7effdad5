/*
 * Library entry points for display output: the monitor's preferred resolution from EDID, setting a
 * mode, turning the HDMI PHY on or off, and resetting the chip. ZEVInitGE sets the mode through
 * SetModeWithRetries, which runs the hardware bring-up again between attempts. On success it
 * records the mode in ctx.gCurMode, which the drawing calls use as their area. Failures of the
 * lower calls become ZEV_STATUS codes.
 */
#include "zevutil/core/display_api.h"

#include "device/chip/hw_init.h"
#include "device/chip/registers.h"
#include "device/core/lib_context.h"
#include "device/usb/register_access.h"
#include "device/video/display/mode_set.h"
#include "device/video/display/mode_table.h"
#include "device/video/edid/edid.h"
#include "device/video/hdmi/hdmi_phy.h"
#include "zevutil/core/lifecycle_api.h"

namespace zev::api {
namespace {

constexpr int kModeSetAttempts = 3;
// HdmiPhyEnable only passes the depth on; this is the value the export hands it.
constexpr uint32_t kHdmiEnableBpp = 3;

// The mode set on the monitor's port, retried with the hardware brought up again in
// between (a failed attempt may have left the chip in any state).
ZEV_STATUS SetModeWithRetries(LibContext& ctx, uint32_t modeIndex, bool bUseEdidMode) {
  for (int attempt = 0; attempt < kModeSetAttempts; ++attempt) {
    // Bring-up runs only between attempts, never before the first, and a failed bring-up ends the
    // retries at once.
    if (attempt > 0 && !LibHwBringUp(ctx)) return ZEV_HDWRE_INIT_FAIL;
    if (GfxSetModeForMonitor(ctx, modeIndex, bUseEdidMode)) return ZEV_SUCCESS;
  }
  return ZEV_GE_INIT_FAILED;
}

}  // namespace

ZEV_STATUS ZEVPreferedResolution(LibContext& ctx, uint32_t* resolution) {
  if (resolution == nullptr) return ZEV_INVALID_ARG;
  DmtMode preferred{};
  if (EdidGetPreferredMode(ctx, &preferred) != 0) return ZEV_EDID_PARSE_ERR;
  // The order is height, width, refresh, and ZEVHdmiPhyEnable reads it back that way (index 1 as
  // width, 0 as height).
  resolution[0] = preferred.dwHeight;
  resolution[1] = preferred.dwWidth;
  resolution[2] = preferred.dwRefresh;
  return ZEV_SUCCESS;
}

ZEV_STATUS ZEVInitGE(LibContext& ctx, uint32_t height, uint32_t width, uint32_t refresh) {
  uint32_t row = DmtFindMode(width, height, refresh, ctx.variant);
  // A resolution missing from the table falls back to the monitor's own timing. The EDID read only
  // checks that a preferred mode exists; row 0 is then passed with useMonitorTiming set.
  const bool useMonitorTiming = DmtModeRow(row, ctx.variant) == nullptr;
  if (useMonitorTiming) {
    DmtMode preferred{};
    if (EdidGetPreferredMode(ctx, &preferred) != 0) return ZEV_EDID_PARSE_ERR;
    row = 0;
  }
  const ZEV_STATUS status = SetModeWithRetries(ctx, row, useMonitorTiming);
  // gCurMode keeps the requested size even when the monitor's timing was used.
  if (status == ZEV_SUCCESS) ctx.gCurMode = {height, width, refresh};
  return status;
}

ZEV_STATUS ZEVHdmiPhyEnable(LibContext& ctx, const HdmiAudioSettings* settings) {
  if (settings == nullptr) return ZEV_LIB_FAILURE;
  uint32_t preferred[3] = {};
  if (ZEVPreferedResolution(ctx, preferred) != ZEV_SUCCESS) return ZEV_LIB_FAILURE;
  EdidBlock edid{};
  if (EdidRead(ctx, &edid) != 0) return ZEV_LIB_FAILURE;
  const uint32_t row = DmtFindMode(preferred[1], preferred[0], preferred[2], ctx.variant);
  const DmtMode* mode = DmtModeRow(row, ctx.variant);
  // There is no fallback here, unlike in ZEVInitGE: the preferred mode must be in the table.
  if (mode == nullptr) return ZEV_LIB_FAILURE;
  // One attempt with the table's timing, without the retries ZEVInitGE uses.
  if (!GfxSetModeForMonitor(ctx, row, false)) return ZEV_LIB_FAILURE;
  ctx.gHdmiAudio.bAudioSource = settings->bAudioSource;
  ctx.gHdmiAudio.bMclk = settings->bMclk;
  ctx.gHdmiAudio.bFsMode = settings->bFsMode;
  ctx.gHdmiAudio.bSuppression = settings->bSuppression;
  ctx.gHdmiAudio.bNSval = settings->bNSval;
  return HdmiPhyEnable(ConnectedDevice(ctx), *mode, kHdmiEnableBpp, settings->dwPort) ? ZEV_SUCCESS
                                                                                       : ZEV_LIB_FAILURE;
}

ZEV_STATUS ZEVHdmiPhyDisable(LibContext& ctx) {
  UsbDevice* dev = ConnectedDevice(ctx);
  return dev != nullptr && HdmiPhyDisable(dev) ? ZEV_SUCCESS : ZEV_LIB_FAILURE;
}

ZEV_STATUS ZEVResetDevice(LibContext& ctx) {
  UsbDevice* dev = ConnectedDevice(ctx);
  if (dev == nullptr) return ZEV_DEV_COM_FAIL;
  // The write's result is not checked, so success means only that a device was connected.
  GfxSetRegDW(dev, HW_CFG, HW_CFG_DEVICE_RESET);
  return ZEV_SUCCESS;
}

ZEV_STATUS DeviceCheck(LibContext& ctx) { return ConnectionPreamble(ctx); }

}  // namespace zev::api
