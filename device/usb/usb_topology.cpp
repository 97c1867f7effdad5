#include "device/usb/usb_topology.h"

#include <libusb.h>

#include <algorithm>
#include <tuple>

namespace zev {

std::string UsbPortPathText(const UsbPortEntry& entry) {
  std::string text = std::to_string(entry.bus) + "-";
  if (entry.portPath.empty()) return text + "?";
  for (size_t i = 0; i < entry.portPath.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(entry.portPath[i]);
  }
  return text;
}

uint8_t UsbPortSpeedOf(int libusbSpeed) {
  switch (libusbSpeed) {
    case LIBUSB_SPEED_LOW:
      return kPortSpeedLow;
    case LIBUSB_SPEED_FULL:
      return kPortSpeedFull;
    case LIBUSB_SPEED_HIGH:
      return kPortSpeedHigh;
    case LIBUSB_SPEED_SUPER:
    case LIBUSB_SPEED_SUPER_PLUS:
      return kPortSpeedSuper;
    default:
      return kPortSpeedUnknown;
  }
}

bool UsbWalkTopology(libusb_context* context, const std::function<bool(libusb_device*)>& isAdapter,
                     UsbTopology* topology) {
  *topology = UsbTopology{};
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context, &list);
  if (count < 0) return false;
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device* device = list[i];
    // A root hub has no parent; every other device hangs on some hub's port.
    if (libusb_get_parent(device) != nullptr) ++topology->connectedDevices;
    if (!isAdapter(device)) continue;
    libusb_device_descriptor descriptor;
    if (libusb_get_device_descriptor(device, &descriptor) != 0) continue;
    UsbPortEntry entry;
    entry.bus = libusb_get_bus_number(device);
    uint8_t ports[8];  // USB allows at most seven tiers
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    if (depth > 0) entry.portPath.assign(ports, ports + depth);
    entry.idVendor = descriptor.idVendor;
    entry.idProduct = descriptor.idProduct;
    entry.bcdUSB = descriptor.bcdUSB;
    entry.speed = UsbPortSpeedOf(libusb_get_device_speed(device));
    topology->adapters.push_back(std::move(entry));
  }
  libusb_free_device_list(list, 1);
  // By bus and port, so the first entry is the adapter the connection opens (the first
  // of the sorted device paths), whatever order the host lists devices in.
  std::sort(topology->adapters.begin(), topology->adapters.end(), [](const UsbPortEntry& a, const UsbPortEntry& b) {
    return std::tie(a.bus, a.portPath) < std::tie(b.bus, b.portPath);
  });
  return true;
}

}  // namespace zev
