#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace zev::utility {

// Command 0xC8 of the Display page's worker: the chip was re-initialised, so the mode
// that page last set is gone and its next operation must set one again. The DRAM
// page's worker posts it after each check; the Display page installs the receiver
// (queueing the command to its worker) once that worker exists. Before that there is
// no mode to forget, and posting does nothing. Any thread.
class DisplayModeReset {
 public:
  void Install(std::function<void()> receiver) {
    std::lock_guard lock(lock_);
    receiver_ = std::move(receiver);
  }
  void Post() const {
    std::lock_guard lock(lock_);
    if (receiver_) receiver_();
  }

 private:
  mutable std::mutex lock_;
  std::function<void()> receiver_;
};

}  // namespace zev::utility
