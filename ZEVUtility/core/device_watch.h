#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ZEVUtility/core/adapter_hotplug.h"
#include "ZEVUtility/core/worker_thread.h"

namespace zev::utility {

class UtilityShell;

// What the device watch changes on the EEPROM page, which implements it. Every call
// comes on the user-interface thread.
class DeviceWatchPage {
 public:
  virtual ~DeviceWatchPage() = default;
  // Puts `text` in front of the status text, shows it and returns the whole status text.
  virtual std::u16string PrependStatus(std::u16string_view text) = 0;
  virtual std::u16string DeviceTag() const = 0;
  // No usable adapter: "No Device Found" in the name and identity labels, lamp red,
  // "Application Status: Not Ready", the busy timer stopped; `failed` also sets
  // "Last Operation Status: Failed" (an adapter that was opened but does not answer).
  virtual void ShowNoDevice(bool failed) = 0;
  // The device identity after an arrival: identity and name labels, the tag,
  // DeviceState, and the note in front of the status text when the adapter has no
  // name string.
  virtual void ShowArrivedIdentity() = 0;
  // Lamp green, "Application Status: Ready".
  virtual void ShowReady() = 0;
  // The bring-up failed: Not Ready, lamp red, Failed, the busy timer stopped.
  virtual void ShowBringUpFailed() = 0;
  virtual void SetKnownEepromSize(uint32_t size) = 0;
  // Production: with "Auto Increment Serial Number" ticked, close the success box
  // left from the previous adapter and queue the arrival to the programming thread.
  virtual void ProductionArrival() = 0;
};

// The device watch of the EEPROM page: the one-adapter rule and the following of
// the one connection as adapters are plugged and unplugged, told on to the page, the
// log and the other pages (DeviceEvents).
//
// The connection is probed, closed and re-opened only while no page owns the device
// (BusyModule 0): a worker in the middle of an operation keeps its connection, its
// transfers simply fail on an unplugged adapter. A change that comes while the
// device is owned is noted and handled as soon as the owner releases it.
class DeviceWatch {
 public:
  DeviceWatch(UtilityShell& shell, DeviceWatchPage& page);
  ~DeviceWatch();
  DeviceWatch(const DeviceWatch&) = delete;
  DeviceWatch& operator=(const DeviceWatch&) = delete;

  // The page's creation: starts the close watcher, registers for notifications
  // (`hotplug` null or failing: "Device Registeration Failed", no watch) and applies
  // the one-adapter rule to the adapters attached now.
  void Start(AdapterHotplug* hotplug);

  // A notification, on the user-interface thread (the hot-plug source's are handed
  // over to it).
  void OnAdapterChange(AdapterChange change);

  // A change put off while the device was owned and not yet handled.
  bool pending() const { return pending_; }

 private:
  void ApplyOneAdapterRule(bool atStart);
  void FollowConnection(bool arrival);
  void OnDeviceReleased();

  UtilityShell& shell_;
  DeviceWatchPage& page_;
  // Marks this object alive for jobs handed to the user-interface thread.
  std::shared_ptr<DeviceWatch*> self_;
  WorkerThread<uint8_t> closeWatcher_;
  bool pending_ = false;
  bool pendingArrival_ = false;
};

}  // namespace zev::utility
