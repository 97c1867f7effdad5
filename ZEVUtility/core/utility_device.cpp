/*
 * Gates every transfer of the utility's single library context and drives its connection through
 * start-up (open, probe, bring-up) and the two exit steps.
 */
#include "ZEVUtility/core/utility_device.h"

#include <string>
#include <vector>

#include "device/chip/hw_init.h"
#include "device/chip/device_open.h"
#include "device/usb/connection.h"
#include "device/usb/register_access.h"

namespace zev::utility {

// Members are built in declaration order, gate_, backend_, ctx_, so the context receives the
// already gated backend.
UtilityDevice::UtilityDevice(UsbBackend& backend, DiagSink* diag)
    : backend_(backend, gate_), ctx_(Variant::Utility, &backend_, diag) {}

bool UtilityDevice::AdapterDeniedToUser() {
  std::vector<std::string> paths;
  if (!backend_.ListDevicePaths(&paths) || paths.empty()) return false;
  return backend_.Open(paths.front()) == nullptr && backend_.LastOpenDenied();
}

UtilityDevice::StartResult UtilityDevice::OpenAtStart(SharedState& shared) {
  // Set first so both early returns leave it at kNoUsableDevice; a failed bring-up still leaves
  // kDeviceUsable.
  shared.DeviceState = kNoUsableDevice;
  if (LibOpenConnection(ctx_) != 0) return StartResult::NoDevice;
  if (LibProbeDevice(ctx_) != 0) return StartResult::NotAnswering;
  shared.DeviceState = kDeviceUsable;
  return GfxHwInit(ConnectedDevice(ctx_)) ? StartResult::Ready : StartResult::BringUpFailed;
}

void UtilityDevice::WriteAudioMute(uint32_t page) {
  GfxSetRegDW(ConnectedDevice(ctx_), kAudioMuteRegister, AudioMuteValue(page));
}

void UtilityDevice::ExitBringUp() { GfxHwInit(ConnectedDevice(ctx_)); }

void UtilityDevice::ReleaseConnection() { LibCloseConnection(ctx_); }

}  // namespace zev::utility
