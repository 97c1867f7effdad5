/*
 * Runs the EEPROM page's production mode. Tick leads the user through the intro box and the file
 * choice, reads and checks the image, then starts a fresh SerialProgrammingThread. That thread's
 * Bridge hands each request to the user-interface thread and blocks until it has run. Start checks
 * the serial settings against the thread's last programmed number before posting a program
 * command, while OnArrival and Untick post the device-connected and stop commands. Threads of
 * earlier tickings wait in retired_ until the destructor removes them from the workers and asks
 * them to stop.
 */
#include "ZEVUtility/core/production_mode.h"

#include "ZEVUtility/core/serial_mode_file.h"
#include "ZEVUtility/core/utility_shell.h"
#include "ZEVUtility/rules/production_checks.h"
#include "ZEVUtility/rules/production_texts.h"
#include "ZEVUtility/rules/target_file_name.h"
#include "ZEVUtility/rules/utf16.h"

namespace zev::utility {

// The page's side of one programming thread: each request handed to the
// user-interface thread and waited for, ended at once by the thread's stop.
struct ProductionMode::Bridge final : SerialProgrammingPage {
  Bridge(ProductionMode& mode) : mode(mode) {}

  void Report(const OperationReport& report) override {
    mode.status_.Prepend(report.status);
    mode.shell_.log().PostLogMessage(report.log, kLogEeprom);
    // The status and the log are written from the programming thread; only the view's refresh goes
    // to the user-interface thread, and the wait ends early once this thread is asked to stop.
    mode.shell_.ui().RunAndWait([this] { mode.view_.StatusTextChanged(); }, token);
  }
  void ShowCurrentSerial(const std::u16string& text) override {
    mode.shell_.ui().RunAndWait([this, text] { mode.view_.ShowCurrentSerial(text); }, token);
  }
  void OperationDone(uint32_t result) override {
    mode.shell_.ui().RunAndWait([this, result] { mode.view_.OperationDone(result); }, token);
  }
  PromptAnswer DialogRequest(uint32_t subCode, const std::u16string& lastProgrammed) override {
    // An abandoned call, after a stop or a closed queue, answers Cancel, so the programming thread
    // takes the refusing path.
    return mode.shell_.ui()
        .Call<PromptAnswer>([this, subCode, lastProgrammed] { return mode.ShowDialog(subCode, lastProgrammed); },
                            token)
        .value_or(PromptAnswer::Cancel);
  }
  void DeviceCheckMessage(std::u16string_view text) override {
    // The job captures an owned copy, so the text it shows does not depend on the caller's buffer
    // once it is queued.
    const std::u16string copy(text);
    mode.shell_.ui().RunAndWait(
        [this, copy] { mode.shell_.prompts().Message(copy, PromptIcon::Stop, PromptButtons::Ok); }, token);
  }

  ProductionMode& mode;
  // The stop token of the thread this bridge serves; every wait above ends when that thread is
  // asked to stop.
  std::stop_token token;
};

ProductionMode::ProductionMode(UtilityShell& shell, ProductionView& view, StatusText& status, WriteClock clock)
    : shell_(shell), view_(view), status_(status), clock_(std::move(clock)) {}

ProductionMode::~ProductionMode() {
  // The current thread joins the retired ones; each is taken off the shell's workers and asked to
  // stop, and the Running objects, bridges included, are freed with retired_.
  if (thread_) retired_.push_back(std::move(thread_));
  for (auto& running : retired_) {
    shell_.workers().Remove(running->thread->thread());
    running->thread->thread().RequestStop();
  }
}

bool ProductionMode::LeaveOff(std::u16string_view text) {
  // An empty text leaves the mode off without a box, as after Cancel in the intro or the file
  // dialog.
  if (!text.empty()) shell_.prompts().Message(text, PromptIcon::Information, PromptButtons::Ok);
  view_.UntickBox();
  return false;
}

bool ProductionMode::Tick(uint32_t knownEepromSize) {
  Prompts& prompts = shell_.prompts();
  if (prompts.Message(kSerialModeIntroText, PromptIcon::Information, PromptButtons::OkCancel) != PromptAnswer::Ok) {
    return LeaveOff({});
  }
  FileDialogOptions dialog;
  dialog.filter = kBinFileFilter;
  const FileChoice choice = prompts.OpenFile(dialog);
  if (choice.answer != PromptAnswer::Ok) return LeaveOff({});
  if (!IsSerialModeImagePath(choice.path)) return LeaveOff(kInvalidFileTypeText);
  const SerialModeFile file = ReadSerialModeFile(ToUtf8(choice.path), knownEepromSize);
  // The path is the source once the file opened, even when it is then refused.
  if (file.image.error != kSerialModeOpenFailedText) sourcePath_ = choice.path;
  const SerialModeImage& image = file.image;
  if (!image.error.empty()) return LeaveOff(image.error);

  // Both edits start from the serial number found in the image, limited to the field's character
  // count.
  view_.ShowSerialEdits(image.serial, image.serial, image.fieldCharacters);
  // A thread left by a box the page unticked gets no further commands: end it.
  if (thread_) {
    thread_->thread->Post({kSerialStop, {}});
    retired_.push_back(std::move(thread_));
  }
  thread_ = std::make_unique<Running>();
  // The bridge is made first because the thread keeps a reference to it; its token can only be
  // taken once the thread exists.
  thread_->bridge = std::make_unique<Bridge>(*this);
  thread_->thread = std::make_unique<SerialProgrammingThread>(shell_.device().ctx(), *thread_->bridge, clock_);
  thread_->bridge->token = thread_->thread->stop().Token();
  shell_.workers().Add(thread_->thread->thread());
  view_.EnableSerialControls(true);
  on_ = true;
  return true;
}

void ProductionMode::Untick() {
  // The stopped thread stays in thread_, and the next Tick moves it to retired_; while off, the
  // edits show a single space with no limit.
  on_ = false;
  if (thread_) thread_->thread->Post({kSerialStop, {}});
  view_.ShowSerialEdits(u" ", u" ", 0);
  view_.EnableSerialControls(false);
}

ProductionMode::StartOutcome ProductionMode::Start(const std::u16string& current, const std::u16string& maximum,
                                                   uint64_t increment) {
  const SerialStartDecision decision =
      CheckSerialStart({current, maximum, increment, thread_ ? thread_->thread->LastProgrammed() : u""});
  // A refusal shows its text and queues nothing; a question queues only on Yes, so No or a closed
  // box gives kCancelled.
  switch (decision.kind) {
    case SerialStartDecision::Kind::kRefuse:
      shell_.prompts().Message(decision.text, PromptIcon::Information, PromptButtons::Ok);
      return StartOutcome::kRefused;
    case SerialStartDecision::Kind::kAsk:
      if (shell_.prompts().Message(decision.text, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes) {
        return StartOutcome::kCancelled;
      }
      break;
    case SerialStartDecision::Kind::kAccept:
      break;
  }
  // The command carries the file path accepted at ticking together with the edits' texts.
  thread_->thread->Post({kSerialProgram, {sourcePath_, current, maximum, increment}});
  return StartOutcome::kQueued;
}

void ProductionMode::OnArrival() {
  // Arrivals are ignored while the mode is off. An open success box is closed first, which ends
  // the programming thread's wait on it before the new device is announced.
  if (!on_ || !thread_) return;
  if (successBoxOpen_) shell_.prompts().CloseOpenMessages();
  thread_->thread->Post({kSerialDeviceConnected, {}});
}

// Sub-code 1 asks about reprogramming and returns Yes or No; a sub-code without a production
// message answers Ok with no box. successBoxOpen_ is true only while the success box is up, which
// is what OnArrival tests. A message that unticks turns the mode off through the view without
// Untick, so no stop command is posted.
PromptAnswer ProductionMode::ShowDialog(uint32_t subCode, const std::u16string& lastProgrammed) {
  Prompts& prompts = shell_.prompts();
  if (subCode == 1) return prompts.Message(ReprogramQuestion(lastProgrammed), PromptIcon::None, PromptButtons::YesNo);
  const std::optional<ProductionMessage> message = ProductionMessageFor(subCode);
  if (!message) return PromptAnswer::Ok;
  successBoxOpen_ = subCode == kProductionSuccessSubCode;
  const PromptAnswer answer =
      prompts.Message(message->text, message->stopIcon ? PromptIcon::Stop : PromptIcon::Information, PromptButtons::Ok);
  successBoxOpen_ = false;
  if (message->unticksBox) {
    on_ = false;
    view_.UntickBox();
  }
  return answer;
}

}  // namespace zev::utility
