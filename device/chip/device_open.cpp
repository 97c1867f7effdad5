#include "device/chip/device_open.h"

#include "device/chip/registers.h"
#include "device/core/lib_context.h"
#include "device/usb/connection.h"
#include "device/usb/register_access.h"
#include "device/video/hdmi/hdmi_audio.h"

namespace zev {
namespace {

// The utility names the chip it opened before anything else is done with it.
void PrintIdentityBanner(LibContext& ctx) {
  const uint32_t idRev = GfxGetRegDW(ConnectedDevice(ctx), ID_REV);
  DiagPrintf(ctx.diag, "TOTAL:: 0x%X\n", idRev);
  DiagPrintf(ctx.diag, "Device Rev:: 0x%X\n", idRev & 0xFFFF);
  DiagPrintf(ctx.diag, "Device ID:: 0x%X\n", idRev >> 16);
}

}  // namespace

uint32_t LibOpenConnection(LibContext& ctx) {
  if (LibOpenTransport(ctx) != 0) return 1;
  if (ctx.IsUtility()) PrintIdentityBanner(ctx);
  if (LibProbeDevice(ctx) != 0) {
    LibCloseConnection(ctx);
    return 1;
  }
  ResetHdmiAudioChoices(ctx.gHdmiAudio);
  return 0;
}

}  // namespace zev
