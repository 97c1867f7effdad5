#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/usb/usb_backend.h"
#include "tools/zevtool/command_result.h"

namespace zev::tool {

// The one adapter a command works on, chosen from those attached: the one at --device,
// else the only one. The device library then sees this adapter alone (its one-adapter
// rule holds), through SelectedAdapterBackend.
struct AdapterChoice {
  std::string path;                   // empty when none could be chosen
  std::vector<std::string> attached;  // every adapter's path, in enumeration order
  CommandResult failure;              // exit 3 or 4 with the text naming the adapters
  bool ok() const { return !path.empty(); }
};

AdapterChoice ChooseAdapter(UsbBackend& backend, const std::optional<std::string>& device);

// Shows the library only the adapter at one path: lists it while it is attached and
// opens nothing else.
class SelectedAdapterBackend final : public UsbBackend {
 public:
  SelectedAdapterBackend(UsbBackend& all, std::string path) : all_(all), path_(std::move(path)) {}
  bool ListDevicePaths(std::vector<std::string>* paths) override;
  std::unique_ptr<UsbTransport> Open(const std::string& path) override;
  std::string LastErrorText() const override { return all_.LastErrorText(); }
  bool LastOpenDenied() const override { return all_.LastOpenDenied(); }

 private:
  UsbBackend& all_;
  std::string path_;
};

}  // namespace zev::tool
