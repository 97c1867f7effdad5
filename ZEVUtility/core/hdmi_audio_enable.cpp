/*
 * Reads the monitor's preferred mode, sets and paints that mode, and enables the HDMI transmitter
 * with the chosen audio settings. The settings and sample rate are saved before the mode set and
 * written back after it. Every early return names the step that failed.
 */
#include "ZEVUtility/core/hdmi_audio_enable.h"

#include "device/video/display/graphics_engine.h"
#include "device/video/display/mode_set.h"
#include "device/video/display/mode_table.h"
#include "device/video/edid/edid.h"
#include "device/video/hdmi/hdmi_phy.h"

namespace zev::utility {
namespace {

// Used to fill the whole active area of the mode.
constexpr uint32_t kWhite = 3;         // GfxDrawRectColor's colour code
constexpr uint32_t kBytesPerPixel = 3;  // handed on by HdmiPhyEnable only

}  // namespace

HdmiEnableOutcome EnableHdmiWithAudio(LibContext& ctx, const HdmiAudioSettings& settings) {
  ctx.gHdmiAudio = settings;
  DmtMode preferred{};
  // Any nonzero status from either EDID call ends the run before the mode is touched.
  if (EdidGetPreferredMode(ctx, &preferred) != 0) return HdmiEnableOutcome::EdidUnreadable;
  EdidBlock again{};
  if (EdidRead(ctx, &again) != 0) return HdmiEnableOutcome::SecondEdidUnreadable;

  // Saved here so that neither the mode set nor the drawing can alter what the transmitter is
  // given.
  const HdmiAudioSettings chosen = ctx.gHdmiAudio;
  const uint32_t fs = ctx.dwAudioFs;
  // The mode table row is looked up from the width, height and refresh held in ctx.gEdidMode; a
  // null row pointer means no match.
  const uint32_t row = DmtFindMode(ctx.gEdidMode.dwWidth, ctx.gEdidMode.dwHeight, ctx.gEdidMode.dwRefresh, ctx.variant);
  const DmtMode* mode = DmtModeRow(row, ctx.variant);
  if (mode == nullptr) return HdmiEnableOutcome::ModeNotInTable;

  // The outcome is the transmitter's: a mode set that failed shows on the monitor.
  GfxSetModeForMonitor(ctx, row, false);
  GfxDrawRectColor(ctx.connection, 0, 0, mode->dwWidth, mode->dwHeight, kWhite);
  ctx.gHdmiAudio = chosen;
  ctx.dwAudioFs = fs;
  UsbDevice* dev = ConnectedDevice(ctx);
  // Because of the short-circuit, HdmiPhyEnable is never called when no device is connected.
  if (dev == nullptr || !HdmiPhyEnable(dev, *mode, kBytesPerPixel, DC_PORT_HDMI_AV)) {
    return HdmiEnableOutcome::TransmitterFailed;
  }
  return HdmiEnableOutcome::Enabled;
}

}  // namespace zev::utility
