#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "ZEVUtility/core/prompts.h"

namespace zev::utility {

// Prompts for tests and scripted runs: records every message and dialog and answers
// from a queue. With the queue empty a message gets its refusing answer (Cancel, No,
// or Ok for a plain box) and a file dialog Cancel, so a prompt nobody expected
// cannot start anything.
class ScriptedPrompts final : public Prompts {
 public:
  struct Shown {
    enum class Kind { Message, OpenFile, SaveFile } kind = Kind::Message;
    std::u16string text;  // the message, or the dialog's filter
    PromptIcon icon = PromptIcon::Information;
    PromptButtons buttons = PromptButtons::Ok;
  };

  void Answer(PromptAnswer answer);
  void AnswerFile(std::u16string path);  // Ok with this path

  PromptAnswer Message(std::u16string_view text, PromptIcon icon, PromptButtons buttons) override;
  FileChoice OpenFile(const FileDialogOptions& options) override;
  FileChoice SaveFile(const FileDialogOptions& options) override;
  void CloseOpenMessages() override;

  std::vector<Shown> shown() const;
  std::vector<std::u16string> texts() const;  // the messages' texts, in order
  int closeRequests() const;

 private:
  FileChoice File(Shown::Kind kind, const FileDialogOptions& options);

  mutable std::mutex lock_;
  std::deque<PromptAnswer> answers_;
  std::deque<std::u16string> paths_;
  std::vector<Shown> shown_;
  int closeRequests_ = 0;
};

}  // namespace zev::utility
