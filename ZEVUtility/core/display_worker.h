#pragma once

#include <cstdint>
#include <memory>

#include "ZEVUtility/core/device_events.h"
#include "ZEVUtility/core/utility_shell.h"
#include "ZEVUtility/core/worker_thread.h"

namespace zev::utility {

class DisplayPageCore;

// Commands of the Display page's worker.
enum DisplayCommand : uint8_t {
  kDisplayDeviceConnected = 0xC0,     // from the device watch
  kDisplayDeviceDisconnected = 0xC1,  // from the device watch
  kDisplayRedraw = 0xC6,              // the main window was restored or maximised
  kDisplayModeLost = 0xC8,            // the DRAM page re-initialised the chip
};

// The Display page's worker thread. Device events set the adapter lamp, then hand the
// rest to the page on the user-interface thread; a redraw request waits 10 ms and
// starts the page's redraw timer once the page is ready; a lost mode makes the next
// operation set its mode again. It receives the device watch's events itself and is
// the target of other pages' commands (SharedState::displayCommands) while it runs.
class DisplayWorker final : public DeviceEventListener {
 public:
  DisplayWorker(UtilityShell& shell, std::weak_ptr<DisplayPageCore> page);
  ~DisplayWorker() override;
  DisplayWorker(const DisplayWorker&) = delete;
  DisplayWorker& operator=(const DisplayWorker&) = delete;

  // Starts the thread, registers it for the quit and subscribes to device events.
  void Start();
  // Any thread; never waits.
  void Post(uint8_t command) { thread_.Post(command); }
  void OnDeviceEvent(DeviceEvent event) override { Post(static_cast<uint8_t>(event)); }

 private:
  void Handle(uint8_t command, WorkerStop& stop);
  // Runs `job` on the page on the user-interface thread and waits for it; nothing
  // once the page is gone or the stop was requested.
  void OnPage(WorkerStop& stop, void (*job)(DisplayPageCore&));

  UtilityShell& shell_;
  std::weak_ptr<DisplayPageCore> page_;
  WorkerThread<uint8_t> thread_;
  bool started_ = false;
};

}  // namespace zev::utility
