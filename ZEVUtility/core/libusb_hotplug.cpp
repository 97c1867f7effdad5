/*
 * Connects libusb hot-plug events to the AdapterHotplug notify callback. Register sets up a
 * private context, registers one callback per USB identity, and starts a thread that pumps libusb
 * events. libusb calls the static Call on that thread, and Call forwards to Deliver. A
 * mutex-guarded stop_ flag keeps the destructor from racing those deliveries.
 */
#include "ZEVUtility/core/libusb_hotplug.h"

#include <libusb.h>

#include <string>

namespace zev::utility {

struct LibusbHotplugCallback {
  static int Call(libusb_context*, libusb_device*, libusb_hotplug_event event, void* self) {
    // Every event other than an arrival is reported as Left.
    static_cast<LibusbHotplug*>(self)->Deliver(event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? AdapterChange::Arrived
                                                                                          : AdapterChange::Left);
    return 0;  // stay registered
  }
};

LibusbHotplug::~LibusbHotplug() {
  if (context_ == nullptr) return;
  {
    std::lock_guard lock(lock_);
    // Set before deregistering, so that a callback still running during teardown finds Stopping
    // true and does not call notify_.
    stop_ = true;
  }
  // Deregistering wakes the event thread, which then sees the stop.
  for (int handle : handles_) libusb_hotplug_deregister_callback(context_, handle);
  // The thread is joined before libusb_exit because its loop still uses context_.
  if (events_.joinable()) events_.join();
  libusb_exit(context_);
}

bool LibusbHotplug::Register(std::function<void(AdapterChange)> notify) {
  // A second Register on an object that is already registered returns false.
  if (context_ != nullptr) return false;
  std::vector<UsbId> ids;
  std::string error;
  if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) || !UsbIdsFromEnvironment(&ids, &error)) return false;
  if (libusb_init(&context_) != 0) {
    context_ = nullptr;
    return false;
  }
  notify_ = std::move(notify);
  for (const UsbId& id : ids) {
    int handle = 0;
    if (libusb_hotplug_register_callback(context_, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                                         LIBUSB_HOTPLUG_NO_FLAGS, id.vendor, id.product, LIBUSB_HOTPLUG_MATCH_ANY,
                                         &LibusbHotplugCallback::Call, this, &handle) != 0) {
      // On a partial failure the registrations already made are undone and the context is freed,
      // so the object returns to its unregistered state.
      for (int registered : handles_) libusb_hotplug_deregister_callback(context_, registered);
      handles_.clear();
      libusb_exit(context_);
      context_ = nullptr;
      return false;
    }
    handles_.push_back(handle);
  }
  events_ = std::thread([this] {
    while (!Stopping()) {
      timeval tick{0, 200000};  // the longest a stop waits
      // Each pass waits at most 200 ms for events and then checks stop_ again.
      libusb_handle_events_timeout_completed(context_, &tick, nullptr);
    }
  });
  return true;
}

bool LibusbHotplug::Stopping() {
  std::lock_guard lock(lock_);
  return stop_;
}

void LibusbHotplug::Deliver(AdapterChange change) {
  // Runs on the event thread, so notify_ must accept calls from that thread.
  if (!Stopping()) notify_(change);
}

}  // namespace zev::utility
