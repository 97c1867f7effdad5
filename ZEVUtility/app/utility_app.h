#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ZEVUtility/app/log_window.h"
#include "ZEVUtility/app/qt_prompts.h"
#include "ZEVUtility/app/qt_ui_thread.h"
#include "ZEVUtility/app/zev_utility_dlg.h"
#include "ZEVUtility/core/utility_shell.h"

namespace zev::utility {

// How the program is started. The defaults are the real program's; tests replace
// the adapters, the prompts, the lock directory, the log's clock and folder.
struct UtilityLaunch {
  UsbBackend* backend = nullptr;  // null: libusb
  AdapterHotplug* hotplug = nullptr;  // null: libusb's hot-plug notifications
  Prompts* prompts = nullptr;     // null: real message boxes and file dialogs
  DiagSink* diag = &DefaultDiagSink();
  std::string lockDirectory;  // empty: InstanceLock::DefaultDirectory()
  OperationLog::Options log;
  // Called with the shown main window in place of its event loop (tests drive the
  // window there); the exit clean-up runs after it returns if the window has not
  // ended by then.
  std::function<void(CZEVUtilityDlg&)> whileRunning;
};

// One running copy of the program: the hand-over to the user-interface thread, the
// frame and its main window, initialised (the EEPROM page and the connection, the
// log writer and file). Built on the user-interface thread after the single-instance
// check.
class UtilityInstance {
 public:
  explicit UtilityInstance(const UtilityLaunch& launch);
  ~UtilityInstance();

  CZEVUtilityDlg& window() { return *window_; }
  UtilityShell& shell() { return *shell_; }
  UiThread& ui() { return ui_; }

 private:
  QtUiThread ui_;
  QtPrompts qtPrompts_;
  QtLogView logView_;
  std::unique_ptr<UsbBackend> libusb_;
  std::unique_ptr<AdapterHotplug> libusbHotplug_;
  std::unique_ptr<UtilityShell> shell_;
  std::unique_ptr<CZEVUtilityDlg> window_;
};

// The program: one copy per machine ("Another Instance of Application is already
// Running" and no window otherwise, exit status 1), then the main window until it
// ends, the exit clean-up, and the lock's release. Exit status 0.
int RunZevUtility(const UtilityLaunch& launch);

}  // namespace zev::utility
