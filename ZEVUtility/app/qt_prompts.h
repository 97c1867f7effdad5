#pragma once

#include "ZEVUtility/core/prompts.h"

namespace zev::utility {

// Prompts as the user sees them: QMessageBox titled "ZEV Utility" and Qt's file
// dialogs, modal, over the active window. User-interface thread only.
class QtPrompts final : public Prompts {
 public:
  PromptAnswer Message(std::u16string_view text, PromptIcon icon, PromptButtons buttons) override;
  FileChoice OpenFile(const FileDialogOptions& options) override;
  FileChoice SaveFile(const FileDialogOptions& options) override;
  // Closes every open top-level window titled "ZEV Utility" (the program's message
  // boxes, also those a page opened itself).
  void CloseOpenMessages() override;
};

}  // namespace zev::utility
