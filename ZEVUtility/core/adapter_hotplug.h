#pragma once

#include <functional>

namespace zev::utility {

// What the system reports about adapters coming and going.
enum class AdapterChange { Arrived, Left };

// The source of the device watch's notifications: the program's is libusb's hot-plug
// service (libusb_hotplug.h); tests deliver notifications themselves.
class AdapterHotplug {
 public:
  virtual ~AdapterHotplug() = default;
  // Starts reporting arrivals and removals of the adapters the transport matches to
  // `notify`, which may be called on any thread until this object is destroyed.
  // False when the system cannot report them (then `notify` is never called).
  virtual bool Register(std::function<void(AdapterChange)> notify) = 0;
};

}  // namespace zev::utility
