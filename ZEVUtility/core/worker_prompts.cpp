/*
 * Forwards each prompt to the user-interface thread through UiThread::Call and waits for the
 * answer, with the worker's stop token ending the wait.
 */
#include "ZEVUtility/core/worker_prompts.h"

#include <string>

namespace zev::utility {

// The jobs copy what they show: a stopped worker stops waiting and its arguments go.
PromptAnswer WorkerPrompts::Message(std::u16string_view text, PromptIcon icon, PromptButtons buttons) {
  // Taken as a reference so the job captures the Prompts object itself, not this WorkerPrompts.
  Prompts& shown = shown_;
  return ui_
      .Call<PromptAnswer>([&shown, copy = std::u16string(text), icon, buttons] { return shown.Message(copy, icon, buttons); },
                          stop_)
      .value_or(PromptAnswer::Cancel);
}

FileChoice WorkerPrompts::OpenFile(const FileDialogOptions& options) {
  Prompts& shown = shown_;
  // A stop before the answer gives a default FileChoice{}.
  return ui_.Call<FileChoice>([&shown, options] { return shown.OpenFile(options); }, stop_).value_or(FileChoice{});
}

FileChoice WorkerPrompts::SaveFile(const FileDialogOptions& options) {
  Prompts& shown = shown_;
  return ui_.Call<FileChoice>([&shown, options] { return shown.SaveFile(options); }, stop_).value_or(FileChoice{});
}

void WorkerPrompts::CloseOpenMessages() {
  Prompts& shown = shown_;
  ui_.Post([&shown] { shown.CloseOpenMessages(); });
}

}  // namespace zev::utility
