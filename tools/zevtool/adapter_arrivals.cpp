/*
 * Lets a production line wait for adapters to leave or arrive by listing the USB paths again at
 * each hot-plug notification, or after 100 ms at most. The hot-plug callback only counts
 * notifications and removals under `lock_` and wakes any waiter. WaitUntilGone and WaitForOne
 * check for Ctrl-C first on each round, poll the backend, and then Pause. ForgetRemovals has to
 * come before WaitUntilGone, or a removal counted earlier ends the wait at once.
 */
#include "tools/zevtool/adapter_arrivals.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "tools/zevtool/adapter_choice.h"
#include "tools/zevtool/tool_progress.h"

namespace zev::tool {
namespace {

// How often the adapters are listed when no notification comes; also how soon a
// Ctrl-C is seen while waiting.
constexpr std::chrono::milliseconds kPollInterval{100};

}  // namespace

AdapterArrivals::AdapterArrivals(UsbBackend& backend, std::unique_ptr<utility::AdapterHotplug> hotplug)
    : backend_(backend), hotplug_(std::move(hotplug)) {
  if (hotplug_ == nullptr) return;
  // The callback can run on another thread. The lock guards both counters, and notify_all wakes a
  // Pause that is already waiting.
  hotplug_->Register([this](utility::AdapterChange change) {
    std::lock_guard guard(lock_);
    ++notifications_;
    if (change == utility::AdapterChange::Left) ++removals_;
    changed_.notify_all();
  });
}

void AdapterArrivals::ForgetRemovals() {
  std::lock_guard guard(lock_);
  removals_ = 0;
}

void AdapterArrivals::Pause() {
  std::unique_lock guard(lock_);
  // Any notification after `seen` ends the pause early, not only a removal. Without one, the pause
  // lasts the full poll interval.
  const uint64_t seen = notifications_;
  changed_.wait_for(guard, kPollInterval, [&] { return notifications_ != seen; });
}

bool AdapterArrivals::WaitUntilGone(const std::string& path) {
  for (;;) {
    if (InterruptRequested()) return false;
    std::vector<std::string> paths;
    const bool listed = backend_.ListDevicePaths(&paths);
    {
      std::lock_guard guard(lock_);
      // A counted removal ends the wait even while the listing still shows the path, because an
      // adapter may already be back at the same port.
      if (removals_ > 0) return true;
    }
    // A failed listing never counts as the adapter having gone; the loop just pauses and lists
    // again.
    if (listed && std::find(paths.begin(), paths.end(), path) == paths.end()) return true;
    Pause();
  }
}

std::optional<std::string> AdapterArrivals::WaitForOne(const std::optional<std::string>& device,
                                                        CommandResult* failure) {
  for (;;) {
    if (InterruptRequested()) return std::nullopt;
    AdapterChoice choice = ChooseAdapter(backend_, device);
    if (choice.ok()) return choice.path;
    // Only "no adapter" keeps the loop waiting. Several adapters, a missing --device path that
    // others make non-empty, or any other failure returns at once.
    if (choice.failure.exit != kExitNoAdapter) {
      *failure = std::move(choice.failure);
      return std::nullopt;
    }
    Pause();
  }
}

}  // namespace zev::tool
