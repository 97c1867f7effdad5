#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace zev::utility {

// The EEPROM page's `StatusText`: the operations' messages, newest first. The worker
// adds to it during an operation and the user-interface thread on device events and
// in "Start Operation", so every change and every reading holds the one lock. It only
// grows.
class StatusText {
 public:
  void Prepend(std::u16string_view text) {
    std::lock_guard lock(lock_);
    text_.insert(0, text);
  }
  std::u16string Text() const {
    std::lock_guard lock(lock_);
    return text_;
  }

 private:
  mutable std::mutex lock_;
  std::u16string text_;
};

}  // namespace zev::utility
