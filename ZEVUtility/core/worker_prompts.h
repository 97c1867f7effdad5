#pragma once

#include <stop_token>

#include "ZEVUtility/core/prompts.h"
#include "ZEVUtility/core/ui_thread.h"

namespace zev::utility {

// Prompts for a worker thread: each call is handed to the user-interface thread,
// shown there, and the worker waits for the answer ("DialogRequest"). A stop request
// ends the wait at once and counts as Cancel, so a worker waiting for a dialog never
// holds up the quit.
class WorkerPrompts final : public Prompts {
 public:
  WorkerPrompts(UiThread& ui, Prompts& shown, std::stop_token stop) : ui_(ui), shown_(shown), stop_(std::move(stop)) {}

  PromptAnswer Message(std::u16string_view text, PromptIcon icon, PromptButtons buttons) override;
  FileChoice OpenFile(const FileDialogOptions& options) override;
  FileChoice SaveFile(const FileDialogOptions& options) override;
  void CloseOpenMessages() override;

 private:
  UiThread& ui_;
  Prompts& shown_;
  std::stop_token stop_;
};

}  // namespace zev::utility
