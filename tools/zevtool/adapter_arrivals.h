#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ZEVUtility/core/adapter_hotplug.h"
#include "device/usb/usb_backend.h"
#include "tools/zevtool/command_result.h"

namespace zev::tool {

// Waiting for adapters to come and go on a production line. The attached adapters are
// listed again at every hot-plug notification and at least every tenth of a second
// (when the system gives no notifications, the listing alone serves). A removal that
// a notification reported counts even when the next adapter came back at the same
// port before the listing could see the port empty.
class AdapterArrivals {
 public:
  // `hotplug` may be null (or fail to register): the listing alone serves then.
  AdapterArrivals(UsbBackend& backend, std::unique_ptr<utility::AdapterHotplug> hotplug);

  // Forget removals seen so far: the adapter just programmed is still attached.
  void ForgetRemovals();
  // Until the adapter at `path` has left. False when interrupted (Ctrl-C).
  bool WaitUntilGone(const std::string& path);
  // Until one adapter is attached (the one at `device` when given) and returns its
  // path. Nothing when interrupted, or with `failure` set when more than one adapter
  // is attached without --device.
  std::optional<std::string> WaitForOne(const std::optional<std::string>& device, CommandResult* failure);

 private:
  void Pause();

  UsbBackend& backend_;
  std::mutex lock_;
  std::condition_variable changed_;
  uint64_t notifications_ = 0;
  uint64_t removals_ = 0;
  // Last, so it is unregistered before the members its notifications touch go.
  std::unique_ptr<utility::AdapterHotplug> hotplug_;
};

}  // namespace zev::tool
