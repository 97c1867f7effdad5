#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "ZEVUtility/core/busy_module.h"
#include "ZEVUtility/core/display_mode_reset.h"

namespace zev::utility {

// `DeviceState` values.
inline constexpr uint32_t kDeviceUsable = 0;
inline constexpr uint32_t kNoUsableDevice = 0xFFF0;

// The property sheet's pages, by tab index (`ActivePage`).
enum PageIndex : uint32_t { kEepromPage = 0, kDisplayPage = 1, kDramPage = 2, kAudioPage = 3 };

// The state through which the pages cooperate, once per program. The words are
// written by one thread and read by others without a lock; readers tolerate a stale
// value.
struct SharedState {
  BusyModule busyModule;
  std::atomic<uint32_t> DeviceState{kNoUsableDevice};  // set by the EEPROM page's device session
  std::atomic<uint32_t> MultipleDevices{0};            // 1 once two or more adapters were counted; never cleared
  std::atomic<uint32_t> ActivePage{kEepromPage};

  // `CloseRequest`: any thread may post it; the main window then closes without
  // asking. The main window installs the target before the pages exist.
  void PostCloseRequest() const {
    if (closeRequest) closeRequest();
  }
  std::function<void()> closeRequest;

  // Command 0xC8 to the Display page's worker (any thread).
  DisplayModeReset displayModeReset;
};

}  // namespace zev::utility
