#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ZEVUtility/core/adapter_hotplug.h"
#include "device/core/diagnostics.h"
#include "device/core/lib_context.h"
#include "device/usb/usb_backend.h"
#include "tools/zevtool/adapter_choice.h"
#include "tools/zevtool/command_result.h"
#include "tools/zevtool/tool_progress.h"

namespace zev::tool {

// What every command works with: how adapters are reached, where the device library's
// diagnostic lines go (standard error, so standard output carries only the result) and
// the progress display with the interrupt.
struct ToolEnvironment {
  UsbBackend& backend;
  DiagSink& diag;
  ToolProgress& progress;
  // The system's notifications of adapters coming and going (program waits on them);
  // null: none, the adapters are listed over and over instead.
  std::function<std::unique_ptr<utility::AdapterHotplug>()> makeHotplug = nullptr;
};

// The chosen adapter, opened alone and closed again when the session ends.
class AdapterSession {
 public:
  // `variant`: the library's copy (drawing, HDMI: the exports' logic) or the utility's
  // (EEPROM, identity: the utility's operations).
  AdapterSession(ToolEnvironment& env, const AdapterChoice& choice, Variant variant);
  ~AdapterSession();
  AdapterSession(const AdapterSession&) = delete;
  AdapterSession& operator=(const AdapterSession&) = delete;

  // As ZEVLibInit: open, probe and bring the hardware up (clocks, DDR2, I2C, graphics
  // engine). False with `failure` set when that failed.
  bool OpenWithBringUp(CommandResult* failure);
  // Open and probe only (what the EEPROM and the chip's identity need).
  bool OpenProbeOnly(CommandResult* failure);
  LibContext& ctx() { return ctx_; }
  UsbDevice* device() { return ConnectedDevice(ctx_); }
  const std::string& path() const { return path_; }

 private:
  CommandResult OpenFailure(std::string why, const char* status);
  std::string OpenProblem() const;

  SelectedAdapterBackend selected_;
  LibContext ctx_;
  std::string path_;
};

// Chooses the adapter (--device, else the only one) and opens it, with the library's
// bring-up or with a probe only; null with `failure` set when either failed.
std::unique_ptr<AdapterSession> OpenAdapter(ToolEnvironment& env, const std::optional<std::string>& device,
                                            Variant variant, bool bringUp, CommandResult* failure);

// The failure of a command stopped by Ctrl-C.
CommandResult Interrupted(std::string done);

}  // namespace zev::tool
