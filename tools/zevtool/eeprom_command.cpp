// zevtool eeprom read|write|erase|set-byte: the EEPROM page's operations, run by the
// same code as the utility's worker, with its texts.
#include <optional>
#include <vector>

#include "ZEVUtility/core/eeprom_worker_operations.h"
#include "ZEVUtility/rules/eeprom_operation_texts.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/eeprom/eeprom_size.h"
#include "tools/zevtool/commands.h"
#include "tools/zevtool/input_file.h"
#include "tools/zevtool/plain_text.h"

namespace zev::tool {
namespace {

using utility::EepromOperation;
using utility::OperationResult;

// Answers the operation's dialogs from the command line and keeps its reports.
class CommandLineHost final : public utility::EepromOperationHost {
 public:
  // Only a reference to `run` is kept, so the invocation must outlive the host; RunEeprom's stack
  // frame holds both.
  explicit CommandLineHost(const Invocation& run) : run_(run) {}

  // Only the status text is kept; the second text is dropped, and Text and Reported see only the
  // statuses.
  void Report(std::u16string_view status, std::u16string_view) override { reports_.emplace_back(status); }
  // The dialogs are answered from the command line: the byte from set-byte ADDR VALUE, the file
  // converted from UTF-8 to UTF-16.
  std::optional<utility::ByteEntry> AskByteEntry() override { return run_.byte; }
  std::optional<std::u16string> AskImageFile() override { return utility::FromUtf8(run_.file); }
  void FileTooBig() override {}

  // Everything reported, oldest first (the page shows it newest first).
  std::string Text() const {
    std::string text;
    for (const std::u16string& report : reports_) text += PlainText(report);
    return text;
  }
  // Compares whole reports exactly. A report that merely contains `text` does not count.
  bool Reported(std::u16string_view text) const {
    for (const std::u16string& report : reports_) {
      if (report == text) return true;
    }
    return false;
  }

 private:
  const Invocation& run_;
  std::vector<std::u16string> reports_;
};

struct Plan {
  EepromOperation operation;
  const char* progressLabel;
};

// eeprom read without -o is a plain read, and with -o FILE a save. Any command other than read,
// write or set-byte, erase included, maps to erase.
Plan PlanOf(const Invocation& run) {
  switch (run.command) {
    case Command::kEepromRead:
      return run.file.empty() ? Plan{EepromOperation::kRead, "eeprom read"} : Plan{EepromOperation::kSave, "eeprom read"};
    case Command::kEepromWrite:
      return {EepromOperation::kWriteFile, "eeprom write, then verify"};
    case Command::kEepromSetByte:
      return {EepromOperation::kWriteByte, "eeprom set-byte"};
    default:
      return {EepromOperation::kErase, "eeprom erase"};
  }
}

}  // namespace

CommandResult RunEeprom(const Invocation& run, ToolEnvironment& env) {
  // What can be refused without an adapter is refused first.
  if (run.command == Command::kEepromWrite) {
    if (std::string problem = InputFileProblem(run.file); !problem.empty()) return Failure(kExitFailed, problem);
  }
  // A question taken from the command line wins over the library's own. If either exists and --yes
  // is absent, the run stops with the usage exit before any adapter is opened.
  if (run.command == Command::kEepromSetByte && !run.yes) {
    std::optional<std::u16string_view> question;
    if (!run.byteQuestion.empty()) question = run.byteQuestion;
    if (!question) question = utility::QuestionBeforeByteWrite(run.byte);
    if (question) return Failure(kExitUsage, TrimmedLine(PlainText(*question)) + " (add --yes to write it)");
  }

  CommandResult result;
  const auto session = OpenAdapter(env, run.device, Variant::Utility, false, &result);
  if (!session) return result;
  result.data.Set("adapter", session->path());

  utility::EepromOperationSettings settings;
  if (!run.file.empty()) {
    settings.targetPath = utility::FromUtf8(run.file);
    result.data.Set("file", run.file);
  }
  if (run.command == Command::kEepromWrite || run.command == Command::kEepromSetByte) {
    // The page measures the part when the adapter arrives; here, just before the write.
    settings.knownEepromSize = LanGetE2pSize2(session->device());
    if (settings.knownEepromSize == kEepromSizeFailed) {
      return Failure(kExitFailed, TrimmedLine(PlainText(utility::kSizeFailedText)));
    }
    result.data.Set("eepromSize", settings.knownEepromSize);
  }
  if (run.command == Command::kEepromSetByte) {
    // The dialog allows addresses up to 0x1FF; a smaller part would take a higher one
    // as a lower address and overwrite a byte nobody named.
    if (run.byte.address >= settings.knownEepromSize) {
      char text[120];
      std::snprintf(text, sizeof text, "address 0x%X is outside the %u-byte EEPROM (0 to 0x%X)", run.byte.address,
                    settings.knownEepromSize, settings.knownEepromSize - 1);
      CommandResult refusal = Failure(kExitUsage, text);
      // The refusal keeps "adapter" and "eepromSize", so the JSON shows the size that caused it.
      refusal.data = result.data;
      return refusal;
    }
    result.data.Set("address", run.byte.address);
    result.data.Set("value", run.byte.value);
  }
  // This is the last point where an interruption leaves the EEPROM untouched. After it, an
  // interruption is reported from the operation's outcome.
  if (InterruptRequested()) return Interrupted("the EEPROM is unchanged");

  const Plan plan = PlanOf(run);
  env.progress.SetLabel(plan.progressLabel);
  CommandLineHost host(run);
  const OperationResult outcome =
      utility::RunEepromOperation(session->device(), plan.operation, settings, host, env.progress);
  env.progress.Finish();
  // "report" is set for success and failure alike, since both show what the operation reported.
  result.data.Set("report", host.Text());
  if (outcome == OperationResult::kPassed) {
    result.text = host.Text();
    return result;
  }
  // Every command but read may have changed the EEPROM, erase included, which picks the
  // interruption text.
  const bool written = run.command != Command::kEepromRead;
  if (InterruptRequested()) {
    CommandResult stopped = Interrupted(written ? "the EEPROM may hold part of what was written" : "no file written");
    stopped.data = result.data;
    return stopped;
  }
  // Only when the exact verify-failure text was reported does the run exit with the
  // verify-mismatch status; any other failure is kExitFailed.
  result.exit = host.Reported(utility::kVerifyFailedText) ? kExitVerifyMismatch : kExitFailed;
  result.error = TrimmedLine(host.Text());
  // Remaining newlines are joined with "; " so the error stays one line; "A\nB" becomes "A; B".
  for (size_t at; (at = result.error.find('\n')) != std::string::npos;) result.error.replace(at, 1, "; ");
  return result;
}

}  // namespace zev::tool
