#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct libusb_context;
struct libusb_device;

namespace zev {

// Where on the computer's USB tree the adapter sits, and how fast its port runs.

// Speed codes of a port: 0 low, 1 full, 2 high, 3 super speed (and faster).
enum UsbPortSpeed : uint8_t {
  kPortSpeedLow = 0,
  kPortSpeedFull = 1,
  kPortSpeedHigh = 2,
  kPortSpeedSuper = 3,
  kPortSpeedUnknown = 0xFF,  // the host could not tell
};

// One port at which an adapter was found.
struct UsbPortEntry {
  uint8_t bus = 0;
  // Port numbers from the root hub down to the adapter, each from 1 (an adapter behind
  // an external hub has two or more).
  std::vector<uint8_t> portPath;
  uint16_t idVendor = 0;
  uint16_t idProduct = 0;
  uint16_t bcdUSB = 0;
  uint8_t speed = kPortSpeedUnknown;  // a UsbPortSpeed code
  bool operator==(const UsbPortEntry&) const = default;
};

struct UsbTopology {
  std::vector<UsbPortEntry> adapters;  // by bus and port path; the first one counts
  // Devices connected to any port of any hub, external hubs included (root hubs are
  // not on a port).
  uint32_t connectedDevices = 0;
};

// "BUS-PORT.PORT..." as the port path reads on Linux ("1-4.2"); "BUS-?" without ports.
std::string UsbPortPathText(const UsbPortEntry& entry);

// The speed code of a libusb speed value (enum libusb_speed).
uint8_t UsbPortSpeedOf(int libusbSpeed);

// Walks every device libusb lists: counts those on a port and records an entry for
// each that `isAdapter` recognises, sorted by bus and port path. False when the
// devices cannot be listed (the topology is then empty).
bool UsbWalkTopology(libusb_context* context, const std::function<bool(libusb_device*)>& isAdapter,
                     UsbTopology* topology);

}  // namespace zev
