/*
 * Builds and runs one copy of the program. UtilityInstance fills the shell's environment from the
 * launch, using libusb and Qt implementations wherever the launch gives none, then creates the
 * shell and the main window. RunZevUtility takes the instance lock, routes termination signals to
 * a close request, and either runs the window modally or hands it to the launch's whileRunning.
 */
#include "ZEVUtility/app/utility_app.h"

#include <cstdio>

#include "ZEVUtility/app/termination_signals.h"
#include "ZEVUtility/core/instance_lock.h"
#include "ZEVUtility/core/libusb_hotplug.h"
#include "ZEVUtility/core/start_folder.h"
#include "device/usb/libusb_backend.h"

namespace zev::utility {

UtilityInstance::UtilityInstance(const UtilityLaunch& launch) : logView_(ui_) {
  UtilityShell::Environment environment;
  environment.backend = launch.backend;
  if (environment.backend == nullptr) {
    libusb_ = std::make_unique<LibusbBackend>();
    environment.backend = libusb_.get();
  }
  environment.hotplug = launch.hotplug;
  if (environment.hotplug == nullptr) {
    libusbHotplug_ = std::make_unique<LibusbHotplug>();
    environment.hotplug = libusbHotplug_.get();
  }
  environment.ui = &ui_;
  environment.prompts = launch.prompts != nullptr ? launch.prompts : &qtPrompts_;
  environment.logView = &logView_;
  environment.diag = launch.diag;
  environment.log = launch.log;
  environment.startFolder = ReadCurrentFolder();
  shell_ = std::make_unique<UtilityShell>(std::move(environment));
  window_ = std::make_unique<CZEVUtilityDlg>(*shell_, ui_, logView_);
}

UtilityInstance::~UtilityInstance() {
  // ExitNow runs before the window is destroyed, and the window goes before the shell it refers
  // to.
  if (window_ != nullptr) window_->ExitNow();
  window_.reset();
  shell_.reset();
}

int RunZevUtility(const UtilityLaunch& launch) {
  QtPrompts qtPrompts;
  Prompts& prompts = launch.prompts != nullptr ? *launch.prompts : qtPrompts;
  InstanceLock lock;
  std::string why;
  const std::string directory = launch.lockDirectory.empty() ? InstanceLock::DefaultDirectory() : launch.lockDirectory;
  // A second copy stops here with exit code 1 after telling the user, and no shell or window is
  // created.
  if (lock.Acquire(directory, &why) != InstanceLock::Result::Acquired) {
    std::fprintf(stderr, "ZEVUtility: %s\n", why.c_str());
    prompts.Message(u"Another Instance of Application is already Running", PromptIcon::Information,
                    PromptButtons::Ok);
    return 1;
  }
  // Handled from the event loop on: a signal during the start-up waits for it.
  UtilityShell* shell = nullptr;
  // The lambda captures shell by reference, so it sees the pointer assigned below and the null
  // assigned before returning.
  TerminationSignals termination([&shell] {
    if (shell != nullptr) shell->shared().PostCloseRequest();
  });
  UtilityInstance instance(launch);
  shell = &instance.shell();
  CZEVUtilityDlg& window = instance.window();
  // When the window's end was already requested during construction, it is never shown.
  if (!window.endRequested()) {
    window.show();
    if (launch.whileRunning) {
      launch.whileRunning(window);
    } else {
      window.exec();
    }
  }
  // ExitNow runs here after the loop as well, and clearing shell makes a signal during teardown
  // post nothing.
  window.ExitNow();
  shell = nullptr;
  return 0;
}

}  // namespace zev::utility
