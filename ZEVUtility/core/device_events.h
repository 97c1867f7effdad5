#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zev::utility {

// What the device watch tells the pages and workers about the adapter.
enum class DeviceEvent : uint8_t { Connected = 0xC0, Disconnected = 0xC1 };

// A receiver of device events. Called on the user-interface thread; a receiver whose
// work belongs on a worker queues it there (the Display page's worker, the production
// thread), one that updates windows does it in place (the DRAM page).
class DeviceEventListener {
 public:
  virtual ~DeviceEventListener() = default;
  virtual void OnDeviceEvent(DeviceEvent event) = 0;
};

// The fan-out of the device watch, used on the user-interface thread only.
// Listeners subscribe for as long as they live.
class DeviceEvents {
 public:
  void Subscribe(DeviceEventListener& listener) { listeners_.push_back(&listener); }
  void Unsubscribe(DeviceEventListener& listener) { std::erase(listeners_, &listener); }
  void Publish(DeviceEvent event) {
    // A listener may unsubscribe itself or another while the event is delivered.
    const std::vector<DeviceEventListener*> listeners = listeners_;
    for (DeviceEventListener* listener : listeners) {
      if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) listener->OnDeviceEvent(event);
    }
  }

 private:
  std::vector<DeviceEventListener*> listeners_;
};

}  // namespace zev::utility
