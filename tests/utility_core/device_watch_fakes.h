/*
 * Fakes for the device-watch tests. FakePage records what the watch shows on the EEPROM page in
 * public fields that tests read directly. FakeHotplug keeps the callback handed to Register and
 * replays adapter changes through it. RecordingListener collects each device event in order.
 * CloseRequests counts close requests under a mutex and wakes waiters through a condition
 * variable, so a test on another thread can wait for a count.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ZEVUtility/core/device_events.h"
#include "ZEVUtility/core/device_watch.h"
#include "ZEVUtility/rules/eeprom_page_texts.h"

namespace zev::utility {

// The EEPROM page as the watch sees it: its status text, tag and labels as fields.
class FakePage final : public DeviceWatchPage {
 public:
  // New text goes in front of the old, so the newest line comes first: prepending "A" to
  // "earlier\r\n" gives "Aearlier\r\n". The whole status is returned.
  std::u16string PrependStatus(std::u16string_view text) override { return status = std::u16string(text) + status; }
  std::u16string DeviceTag() const override { return tag; }
  // The lamp turns red in every case, but lastOperation changes only on failure; otherwise it
  // stays empty, as the removal test expects.
  void ShowNoDevice(bool failed) override {
    lamp = u"red";
    if (failed) lastOperation = u"Failed";
  }
  void ShowArrivedIdentity() override { ++identityShown; }
  void ShowReady() override { lamp = u"green"; }
  void ShowBringUpFailed() override { lamp = u"red"; }
  void SetKnownEepromSize(uint32_t size) override { knownEepromSize = size; }
  void ProductionArrival() override { ++productionArrivals; }

  // The non-empty start lets tests see that new text lands ahead of what was already there.
  std::u16string status = u"earlier\r\n";
  std::u16string tag = zev::utility::DeviceTag(0x1209, 0x0002);
  std::u16string lamp = u"green";
  std::u16string lastOperation;
  int identityShown = 0;
  uint32_t knownEepromSize = 0;
  int productionArrivals = 0;
};

class FakeHotplug final : public AdapterHotplug {
 public:
  explicit FakeHotplug(bool supported) : supported_(supported) {}
  // The callback is stored even when the source says it is unsupported, so returning false only
  // simulates a refused registration.
  bool Register(std::function<void(AdapterChange)> notify) override {
    notify_ = std::move(notify);
    return supported_;
  }
  // Runs the stored callback on the caller's thread. Register must have run first, because an
  // empty std::function throws std::bad_function_call.
  void Notify(AdapterChange change) { notify_(change); }

 private:
  bool supported_;
  std::function<void(AdapterChange)> notify_;
};

class RecordingListener final : public DeviceEventListener {
 public:
  void OnDeviceEvent(DeviceEvent event) override { events.push_back(event); }
  std::vector<DeviceEvent> events;
};

// Counts close requests, which the close watcher posts from its own thread.
struct CloseRequests {
  void Post() {
    std::lock_guard lock(mutex);
    ++count;
    changed.notify_all();
  }
  // The predicate also counts posts made before the wait began and guards against spurious
  // wakeups. The result is false only if the timeout passes before count reaches expected.
  bool WaitFor(int expected, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return count >= expected; });
  }
  int Count() {
    std::lock_guard lock(mutex);
    return count;
  }
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
};

}  // namespace zev::utility
