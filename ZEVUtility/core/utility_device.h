#pragma once

#include <cstdint>

#include "ZEVUtility/core/device_gate.h"
#include "ZEVUtility/core/shared_state.h"
#include "device/core/diagnostics.h"
#include "device/core/lib_context.h"
#include "device/usb/usb_backend.h"

namespace zev::utility {

// The audio mute register: the internal HDMI transmitter's register 0x0D.
inline constexpr uint32_t kAudioMuteRegister = 0x9034;
// The value a page change writes there: audio on while the Audio page is shown,
// muted for every other page.
inline constexpr uint32_t AudioMuteValue(uint32_t page) { return page == kAudioPage ? 0 : 2; }

// The utility's copy of the device library: its one context (utility variant: own
// read-failure marker, 30-row mode table, extra diagnostics) with the single
// connection `LibConnection`, every transfer through the device gate. Pages and
// workers use ctx() while they own the device under BusyModule.
class UtilityDevice {
 public:
  explicit UtilityDevice(UsbBackend& backend, DiagSink* diag = &DefaultDiagSink());
  UtilityDevice(const UtilityDevice&) = delete;
  UtilityDevice& operator=(const UtilityDevice&) = delete;

  LibContext& ctx() { return ctx_; }
  DeviceGate& gate() { return gate_; }

  // The start-up's elevation check: true when an adapter is attached but this user
  // may not open it. The trial opening is released at once.
  bool AdapterDeniedToUser();

  // The connection as the EEPROM page's creation opens it: open, probe, bring-up.
  // DeviceState becomes kDeviceUsable when the adapter answers, kNoUsableDevice
  // otherwise. The page shows its labels from the result.
  enum class StartResult { NoDevice, NotAnswering, BringUpFailed, Ready };
  StartResult OpenAtStart(SharedState& shared);

  // The page change's write of the audio mute register; a failure (or no adapter)
  // is ignored.
  void WriteAudioMute(uint32_t page);

  // The exit clean-up's two device steps; the gate is closed to every other thread
  // by then. The bring-up runs whether or not an adapter is attached (without one it
  // fails at its first step with its diagnostic line).
  void ExitBringUp();
  void ReleaseConnection();

 private:
  DeviceGate gate_;
  GatedBackend backend_;
  LibContext ctx_;
};

}  // namespace zev::utility
