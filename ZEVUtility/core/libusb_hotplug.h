#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ZEVUtility/core/adapter_hotplug.h"
#include "device/usb/usb_id_list.h"

struct libusb_context;

namespace zev::utility {

// libusb's hot-plug notifications for the identities the transport matches (the
// defaults and ZEV_USB_IDS), one registration per identity, on a libusb context and
// event thread of its own. Without hot-plug support in libusb (or with an identity
// list that cannot be read) Register fails.
class LibusbHotplug final : public AdapterHotplug {
 public:
  LibusbHotplug() = default;
  ~LibusbHotplug() override;
  LibusbHotplug(const LibusbHotplug&) = delete;
  LibusbHotplug& operator=(const LibusbHotplug&) = delete;

  bool Register(std::function<void(AdapterChange)> notify) override;

 private:
  friend struct LibusbHotplugCallback;
  void Deliver(AdapterChange change);
  bool Stopping();

  libusb_context* context_ = nullptr;
  std::vector<int> handles_;
  std::function<void(AdapterChange)> notify_;
  std::mutex lock_;
  bool stop_ = false;
  std::thread events_;
};

}  // namespace zev::utility
