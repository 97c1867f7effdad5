#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "ZEVUtility/core/adapter_hotplug.h"
#include "ZEVUtility/core/default_pictures.h"
#include "ZEVUtility/core/device_events.h"
#include "ZEVUtility/core/editor_launcher.h"
#include "ZEVUtility/core/operation_log.h"
#include "ZEVUtility/core/prompts.h"
#include "ZEVUtility/core/shared_state.h"
#include "ZEVUtility/core/ui_thread.h"
#include "ZEVUtility/core/utility_device.h"
#include "ZEVUtility/core/worker_registry.h"

namespace zev::utility {

// The frame the pages live in, without windows: the shared state, the device
// session, the operation log, the workers to stop at quit, the device-event fan-out,
// the default-picture bookkeeping, the prompts and the hand-over to the
// user-interface thread. The main window presents it; each page gets it at its
// creation and keeps what it needs. Used on the user-interface thread unless a
// member says otherwise.
class UtilityShell {
 public:
  struct Environment {
    UsbBackend* backend = nullptr;  // adapters (libusb in the program, in-process in tests)
    AdapterHotplug* hotplug = nullptr;  // arrivals and removals (libusb in the program); null: none
    UiThread* ui = nullptr;
    Prompts* prompts = nullptr;  // shown on the user-interface thread
    LogView* logView = nullptr;
    DiagSink* diag = &DefaultDiagSink();
    OperationLog::Options log;
    std::string startFolder;  // the current directory at start, empty when unreadable
  };

  explicit UtilityShell(Environment environment);
  UtilityShell(const UtilityShell&) = delete;
  UtilityShell& operator=(const UtilityShell&) = delete;

  SharedState& shared() { return shared_; }
  UtilityDevice& device() { return device_; }
  OperationLog& log() { return log_; }
  WorkerRegistry& workers() { return workers_; }
  DeviceEvents& deviceEvents() { return deviceEvents_; }
  DefaultPictureFiles& defaultPictures() { return defaultPictures_; }
  UiThread& ui() { return *environment_.ui; }
  Prompts& prompts() { return *environment_.prompts; }
  AdapterHotplug* hotplug() { return environment_.hotplug; }
  const std::string& startFolder() const { return environment_.startFolder; }

  // Start-up, in the main window's order: the elevation check (true: the window is
  // to end once its initialisation is done), then, after the pages were created,
  // the log (file chosen, writer started).
  bool ElevationCheck();
  void StartLog();

  // A page change: ActivePage, the page's own activation (`activate`), then the
  // audio mute register.
  void PageChanged(uint32_t page, const std::function<void()>& activate = {});
  // "Open Log file": the editor on the log path; a program that cannot be started
  // is told in the log.
  void OpenLogFile();

  // Quit, in steps the user-interface thread runs between its events:
  // RequestStop() asks every worker and the log writer to stop (queued entries are
  // lost); ContinueExit(slice) then waits at most about `slice` per call and returns
  // true when the exit clean-up is complete: the transfer in flight has ended and the
  // device gate is closed to the workers, the bring-up has run once more, the workers
  // have ended, the connection is released, the default pictures this run wrote are
  // deleted and the log file is closed.
  void RequestStop();
  bool ContinueExit(std::chrono::milliseconds slice);
  bool exitStarted() const { return exitStep_ != ExitStep::Running; }

 private:
  enum class ExitStep { Running, ClosingGate, BringUp, JoiningWorkers, Done };

  Environment environment_;
  SharedState shared_;
  UtilityDevice device_;
  OperationLog log_;
  WorkerRegistry workers_;
  DeviceEvents deviceEvents_;
  DefaultPictureFiles defaultPictures_;
  EditorLauncher editor_;
  ExitStep exitStep_ = ExitStep::Running;
};

}  // namespace zev::utility
