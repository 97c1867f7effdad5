#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "device/core/diagnostics.h"
#include "device/core/variant.h"
#include "device/usb/usb_device.h"
#include "device/video/display/dmt_mode.h"
#include "device/video/display/video_state.h"
#include "device/core/zev_types.h"

namespace zev {

class UsbBackend;

// The single connection of a library instance: both records are null while closed.
struct LibConnection {
  std::unique_ptr<UsbDevice> device;
  std::unique_ptr<UsbHandles> handles;
  // The timing EdidParseDetailedTiming decoded last (scratch; gEdidMode keeps the result).
  DmtMode edidTiming{};
  // The geometry of the last mode set.
  VideoState video{};
};

// What the caller chose: DRAM clock and termination used by every bring-up, and the
// memory size.
struct LibSettings {
  uint32_t gFreqIndex = 4;
  uint32_t gOdtIndex = 9;
  uint32_t gSysClk = 166666666;
  uint32_t gDdr2Odt = 0;
  uint32_t gMemSize = 0x1FFFFFF;
  uint8_t gMemAddrBits = 25;
};

// HDMI audio: the settings and what the last I2S set-up and Fs tracking found.
struct LibAudioState {
  HdmiAudioSettings gHdmiAudio{};
  // The sampling frequency (kHz) the last I2S set-up chose, as Fs tracking follows it.
  uint32_t dwAudioFs = 0;
  // The frequency the last I2S set-up chose, untouched by Fs tracking (0 before any).
  uint32_t dwAudioFsAtSetup = 0;
  // What Fs tracking has to report ("Fs Changed old=.. new=.."); " " when nothing.
  std::string szFsStatus = " ";
};

// The display side: I2C mechanism, the monitor's timing, transmitter and mode state.
struct LibDisplayState {
  // I2C transfer mechanism chosen by the last successful VgaI2cInit (0 plain FIFO,
  // 1 old assist, 2 new assist).
  uint32_t I2cAssistMode = 0;
  // The monitor's preferred timing, decoded from its EDID by the last successful read.
  DmtMode gEdidMode{};
  // True while the DisplayPort transmitter drives video (a mode set then turns it off).
  bool gDpVideoOn = false;
  // The table row given to the last mode set, and the drawing area ZEVInitGE recorded.
  uint32_t gModeIndex = 0;
  CurrentMode gCurMode{};
};

// All process-wide state of one device-library instance, under the names the
// routines use. zevutil and ZEVUtility each own one; tests make fresh ones.
//
// The state comes in sub-records — settings, connection, display, audio — that the
// context derives from (connection is a member), so every routine keeps writing
// ctx.gSysClk while a caller can take, copy or reset one group (Settings(), Audio(),
// Display()).
//
// Threads: a context has no lock of its own. At any moment one thread owns it — the
// thread that holds the caller's device gate (the desktop program's gate, zevutil's
// single caller) — and only that thread calls routines on it or touches any field, the
// connection's device included. Another thread (a user-interface thread while a worker
// runs an operation) may read nothing of it; it learns about the operation through the
// operation's OperationProgress and takes results once the owner has released the gate.
// `variant`, `backend` and `diag` are fixed at construction; the diagnostic sink is
// called on the owning thread and hands lines over itself if they are shown elsewhere.
// The millisecond clock is not part of the context: it is process-wide
// (device/core/clock.h), so tests install one simulated clock for every context.
struct LibContext : LibSettings, LibDisplayState, LibAudioState {
  LibContext(Variant v, UsbBackend* b, DiagSink* sink = &DefaultDiagSink()) : variant(v), backend(b), diag(sink) {}
  LibContext(const LibContext&) = delete;
  LibContext& operator=(const LibContext&) = delete;

  Variant variant;
  UsbBackend* backend;  // how adapters are found and opened
  DiagSink* diag;       // where diagnostic lines go

  LibConnection connection;

  LibSettings& Settings() { return *this; }
  LibDisplayState& Display() { return *this; }
  LibAudioState& Audio() { return *this; }

  bool IsUtility() const { return variant == Variant::Utility; }
};

// The connection's device (null while closed).
inline UsbDevice* ConnectedDevice(LibContext& ctx) { return ctx.connection.device.get(); }

}  // namespace zev
