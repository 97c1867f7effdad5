#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>

#include "ZEVUtility/core/prompts.h"

namespace zev::utility {

// Which page owns the device for a long operation.
enum BusyOwner : uint8_t { kBusyNone = 0, kBusyEeprom = 1, kBusyDisplay = 2, kBusyDram = 3 };

// "Busy In processing for Module:" followed by the owner's name (" EEPROM ",
// " EDID ", " DRAM ", or " UNKNOWN " for any other value).
std::u16string BusyRefusalText(uint8_t owner);

// `BusyModule` under `BusyLock`: each operation holds the lock for one read or
// write, never across an operation or a message box. A page checks, then claims, on
// the user-interface thread (so no two claims interleave), and releases when its
// operation has ended, whatever the outcome. The Audio page only checks.
class BusyModule {
 public:
  uint8_t Read() const;
  // True when no page owns the device. Otherwise shows the refusal (information
  // icon) and returns false: the request is dropped, not queued.
  bool Check(Prompts& prompts) const;
  void Claim(uint8_t owner);
  // Releases the device, wakes WaitUntilFree and then calls the release listener
  // (on the releasing thread, outside the lock).
  void Release();

  // Any thread: waits until no page owns the device (true) or `stop` is requested
  // (false). Woken by Release, so the waiter sleeps instead of polling.
  bool WaitUntilFree(std::stop_token stop) const;
  // The device watch learns here that an owner has let the device go, so that it
  // can act on an adapter change it had to put off. Set before any worker runs.
  void SetReleaseListener(std::function<void()> listener);

 private:
  mutable std::mutex BusyLock;
  mutable std::condition_variable_any released_;
  uint8_t value_ = kBusyNone;
  std::function<void()> releaseListener_;
};

}  // namespace zev::utility
