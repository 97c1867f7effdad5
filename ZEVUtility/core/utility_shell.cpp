/*
 * Runs the shell's start-up checks, page changes, log-file opening and the stepwise quit. The log
 * writer is registered as a worker at construction, so RequestStop stops it together with the
 * pages' threads. ContinueExit keeps its position in exitStep_, so each call resumes where the
 * previous one returned false.
 */
#include "ZEVUtility/core/utility_shell.h"

#include <cstdlib>

#include "ZEVUtility/rules/utf16.h"

namespace zev::utility {

// device_ and log_ read environment_ after it was moved in; this works because environment_ is
// declared before them.
UtilityShell::UtilityShell(Environment environment)
    : environment_(std::move(environment)),
      device_(*environment_.backend, environment_.diag),
      log_(*environment_.logView, environment_.log) {
  workers_.Add(log_.writer());
}

bool UtilityShell::ElevationCheck() {
  if (!device_.AdapterDeniedToUser()) return false;
  prompts().Message(u"Please Run application as 'Administrator'", PromptIcon::Information, PromptButtons::Ok);
  return true;
}

void UtilityShell::StartLog() {
  log_.SelectFile(environment_.startFolder);
  log_.Start();
}

void UtilityShell::PageChanged(uint32_t page, const std::function<void()>& activate) {
  shared_.ActivePage = page;
  if (activate) activate();
  // Once the exit has closed the gate, the register write is skipped.
  if (!device_.gate().closed()) device_.WriteAudioMute(page);
}

void UtilityShell::OpenLogFile() {
  const std::vector<std::string> command = EditorCommand(std::getenv("VISUAL"), std::getenv("EDITOR"), log_.LogPath());
  std::string error;
  if (!editor_.Start(command, &error)) {
    log_.PostLogMessage(FromUtf8("Cannot open the log file: '" + command.front() + "' cannot be started (" + error +
                                 ")\r\n"),
                        kLogShell);
  }
}

void UtilityShell::RequestStop() {
  // Only the first call acts; later calls from ContinueExit leave the step unchanged.
  if (exitStep_ != ExitStep::Running) return;
  workers_.RequestStopAll();
  exitStep_ = ExitStep::ClosingGate;
}

bool UtilityShell::ContinueExit(std::chrono::milliseconds slice) {
  RequestStop();
  switch (exitStep_) {
    case ExitStep::Running:
    case ExitStep::ClosingGate:
      // A timed-out close returns false; the next call retries it from ClosingGate.
      if (!device_.gate().TryClose(slice)) return false;
      exitStep_ = ExitStep::BringUp;
      [[fallthrough]];
    case ExitStep::BringUp:
      device_.ExitBringUp();
      exitStep_ = ExitStep::JoiningWorkers;
      return false;  // the bring-up took its time: let the caller run its events first
    case ExitStep::JoiningWorkers:
      if (!workers_.WaitAllStopped(slice)) return false;
      device_.ReleaseConnection();
      defaultPictures_.DeleteWritten();
      log_.CloseFile();
      exitStep_ = ExitStep::Done;
      [[fallthrough]];
    case ExitStep::Done:
      return true;
  }
  return true;
}

}  // namespace zev::utility
