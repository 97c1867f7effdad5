/*
 * Test double for Prompts. Every call takes the one mutex, records what was shown, and consumes
 * the next queued answer or path, with a refusing answer when the queue is empty. The readers
 * return copies, so a test can inspect them while workers are still prompting.
 */
#include "ZEVUtility/core/scripted_prompts.h"

namespace zev::utility {
namespace {

// The answer a plain close would give; the final Cancel only covers a value outside the enum.
PromptAnswer Refusal(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok:
      return PromptAnswer::Ok;
    case PromptButtons::OkCancel:
      return PromptAnswer::Cancel;
    case PromptButtons::YesNo:
      return PromptAnswer::No;
  }
  return PromptAnswer::Cancel;
}

}  // namespace

void ScriptedPrompts::Answer(PromptAnswer answer) {
  std::lock_guard lock(lock_);
  answers_.push_back(answer);
}

void ScriptedPrompts::AnswerFile(std::u16string path) {
  std::lock_guard lock(lock_);
  paths_.push_back(std::move(path));
}

PromptAnswer ScriptedPrompts::Message(std::u16string_view text, PromptIcon icon, PromptButtons buttons) {
  std::lock_guard lock(lock_);
  shown_.push_back(Shown{Shown::Kind::Message, std::u16string(text), icon, buttons});
  // With no queued answer, e.g. a YesNo box gets No, so the unexpected prompt starts nothing.
  if (answers_.empty()) return Refusal(buttons);
  const PromptAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

FileChoice ScriptedPrompts::File(Shown::Kind kind, const FileDialogOptions& options) {
  std::lock_guard lock(lock_);
  // Dialogs are recorded with their filter as the text and fixed icon and buttons; with no queued
  // path the default FileChoice is Cancel with an empty path.
  shown_.push_back(Shown{kind, options.filter, PromptIcon::Information, PromptButtons::OkCancel});
  if (paths_.empty()) return FileChoice{};
  FileChoice choice{PromptAnswer::Ok, std::move(paths_.front())};
  paths_.pop_front();
  return choice;
}

FileChoice ScriptedPrompts::OpenFile(const FileDialogOptions& options) { return File(Shown::Kind::OpenFile, options); }
FileChoice ScriptedPrompts::SaveFile(const FileDialogOptions& options) { return File(Shown::Kind::SaveFile, options); }

void ScriptedPrompts::CloseOpenMessages() {
  std::lock_guard lock(lock_);
  // Nothing is really open here, so the request is only counted.
  ++closeRequests_;
}

std::vector<ScriptedPrompts::Shown> ScriptedPrompts::shown() const {
  std::lock_guard lock(lock_);
  return shown_;
}

std::vector<std::u16string> ScriptedPrompts::texts() const {
  std::lock_guard lock(lock_);
  std::vector<std::u16string> texts;
  for (const Shown& s : shown_) {
    // Dialog records are skipped because their text is a filter, not a message.
    if (s.kind == Shown::Kind::Message) texts.push_back(s.text);
  }
  return texts;
}

int ScriptedPrompts::closeRequests() const {
  std::lock_guard lock(lock_);
  return closeRequests_;
}

}  // namespace zev::utility
