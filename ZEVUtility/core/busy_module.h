#pragma once

#include <cstdint>
#include <mutex>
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
  void Release();

 private:
  mutable std::mutex BusyLock;
  uint8_t value_ = kBusyNone;
};

}  // namespace zev::utility
