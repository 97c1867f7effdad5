#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/usb/usb_backend.h"

namespace zev::testing {

// One adapter that is attached but that this user may not open (as libusb reports
// for a device node without access rights).
class DeniedUsbBackend final : public UsbBackend {
 public:
  bool ListDevicePaths(std::vector<std::string>* paths) override {
    *paths = {"usb:1-1"};
    return true;
  }
  std::unique_ptr<UsbTransport> Open(const std::string&) override { return nullptr; }
  bool LastOpenDenied() const override { return true; }
};

}  // namespace zev::testing
