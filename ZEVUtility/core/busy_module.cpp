/*
 * Keeps which page owns the device in one byte guarded by a mutex. A condition variable, signalled
 * by Release, lets WaitUntilFree sleep instead of polling, and Release calls an optional listener
 * afterwards.
 */
#include "ZEVUtility/core/busy_module.h"

#include <utility>

namespace zev::utility {

std::u16string BusyRefusalText(uint8_t owner) {
  std::u16string text = u"Busy In processing for Module:";
  // Any owner value other than 1, 2 or 3 reads as UNKNOWN.
  switch (owner) {
    case kBusyEeprom:
      return text + u" EEPROM ";
    case kBusyDisplay:
      return text + u" EDID ";
    case kBusyDram:
      return text + u" DRAM ";
    default:
      return text + u" UNKNOWN ";
  }
}

uint8_t BusyModule::Read() const {
  std::lock_guard lock(BusyLock);
  return value_;
}

bool BusyModule::Check(Prompts& prompts) const {
  const uint8_t owner = Read();
  if (owner == kBusyNone) return true;
  prompts.Message(BusyRefusalText(owner), PromptIcon::Information, PromptButtons::Ok);
  return false;
}

void BusyModule::Claim(uint8_t owner) {
  std::lock_guard lock(BusyLock);
  value_ = owner;
}

void BusyModule::Release() {
  std::function<void()> listener;
  {
    std::lock_guard lock(BusyLock);
    value_ = kBusyNone;
    // The listener is copied under the lock and called after it is released, so it can call Read
    // or Claim without deadlocking on the non-recursive mutex.
    listener = releaseListener_;
  }
  released_.notify_all();
  if (listener) listener();
}

bool BusyModule::WaitUntilFree(std::stop_token stop) const {
  std::unique_lock lock(BusyLock);
  // Returns true at once if the device is already free. If stop is requested while a page still
  // owns it, the wait ends with false.
  return released_.wait(lock, stop, [this] { return value_ == kBusyNone; });
}

void BusyModule::SetReleaseListener(std::function<void()> listener) {
  std::lock_guard lock(BusyLock);
  releaseListener_ = std::move(listener);
}

}  // namespace zev::utility
