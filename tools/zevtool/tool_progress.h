#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "device/core/operation_progress.h"

namespace zev::tool {

// Ctrl-C (SIGINT) and SIGTERM ask the running command to stop at its next step; a
// second one ends the program at once (files are written whole or not at all, so
// nothing is left half-written either way).
void InstallInterruptHandlers();
bool InterruptRequested();
// For tests of the commands in-process.
void RequestInterrupt();
void ClearInterrupt();

// Shows how far a long operation is on standard error — a bar redrawn in place when
// standard error is a terminal, a plain line at each tenth otherwise — and passes on
// the interrupt as the operation's stop request.
class ToolProgress final : public OperationProgress {
 public:
  ToolProgress(std::FILE* err, bool terminal) : err_(err), terminal_(terminal) {}
  ~ToolProgress() override { Finish(); }

  // Names the work the next Begin measures ("eeprom write").
  void SetLabel(std::string label) { label_ = std::move(label); }
  void Begin(uint64_t totalUnits) override;
  void Advance(uint64_t units) override;
  void Step(std::string_view text) override;
  bool StopRequested() override { return InterruptRequested(); }
  // Ends the bar's line (terminal).
  void Finish();

 private:
  void Show();

  std::FILE* err_;
  bool terminal_;
  std::string label_ = "working";
  uint64_t total_ = 0;
  uint64_t done_ = 0;
  int shownPercent_ = -1;
  bool barOpen_ = false;
};

}  // namespace zev::tool
