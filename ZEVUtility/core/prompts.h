#pragma once

#include <string>
#include <string_view>

namespace zev::utility {

// Every message box of the program carries this title.
inline constexpr std::u16string_view kPromptTitle = u"ZEV Utility";

enum class PromptIcon { Information, Question, Warning, Stop, None };
enum class PromptButtons { Ok, OkCancel, YesNo };
// The answers, numbered as the pages store them.
enum class PromptAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct FileDialogOptions {
  std::u16string filter;            // "Bin Files (*.bin)|*.bin||"
  std::u16string defaultExtension;  // ".bin", added to a name typed without one
  std::u16string proposedName;      // save dialogs: the name offered
  std::u16string folder;            // where the dialog starts; empty: the current directory
};

struct FileChoice {
  PromptAnswer answer = PromptAnswer::Cancel;  // Ok with a path, or Cancel
  std::u16string path;                         // full path of the chosen file
};

// Message boxes and file dialogs, shown on the user-interface thread and waited for
// there (modal). The desktop program shows real ones; tests install
// ScriptedPrompts, which records each text and gives queued answers. Workers reach
// them through WorkerPrompts.
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual PromptAnswer Message(std::u16string_view text, PromptIcon icon, PromptButtons buttons) = 0;
  virtual FileChoice OpenFile(const FileDialogOptions& options) = 0;
  virtual FileChoice SaveFile(const FileDialogOptions& options) = 0;
  // Closes the message boxes that are open now; each answers Cancel (the shell's
  // close request does this before the program ends).
  virtual void CloseOpenMessages() = 0;
};

}  // namespace zev::utility
