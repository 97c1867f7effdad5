#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace zev::utility {

// How other pages reach the Display page's worker (the DRAM page sends 0xC8 after it
// re-initialised the chip). The worker attaches while it runs; a command sent before
// the Display page exists, or after it ended, is dropped. Any thread.
class DisplayCommandPort {
 public:
  void Attach(std::function<void(uint8_t)> post) {
    std::lock_guard lock(lock_);
    post_ = std::move(post);
  }
  void Detach() { Attach({}); }
  void Send(uint8_t command) {
    std::lock_guard lock(lock_);
    if (post_) post_(command);
  }

 private:
  std::mutex lock_;
  std::function<void(uint8_t)> post_;
};

}  // namespace zev::utility
