// zevtool program: the utility's production mode on a line of adapters. Each adapter
// that arrives gets the current serial number in the image's serial field, written
// and verified by the utility's own code; the series then moves on by its rule.
//
// Crash safety. For each adapter the order is:
//   1. EEPROM written, read back, verified;
//   2. record appended (one write() with O_APPEND, then fsync);
//   3. image file rewritten atomically with the next serial number;
//   4. the operator told to swap the adapter.
// The record is the point where a serial number counts as issued; at start a run
// reads the records, cuts off a torn last line, and moves the image past every
// serial number recorded as done. So whenever the run is killed (SIGKILL included):
//   - before 2: the serial number is not recorded and the image still holds it; the
//     next run gives it again — to the same adapter if it is still attached (its
//     write was never confirmed), else to the next one. No record names it twice.
//   - between 2 and 3: the record stands and the image still holds the serial; the
//     next run sees it recorded, moves the image on before programming anything, and
//     refuses the attached adapter that holds it (it is done: swap it).
//   - during 3: the rewrite is a rename of a complete temporary file, so the image
//     holds the old or the new serial whole; either case is one of the above.
// Hence, with --records: every serial number is recorded as done at most once, no
// serial number between the first and the image's current one is left out, every
// record line is complete, and the image always holds a whole image. Without
// --records the image alone carries the series: it moves on only after a verified
// write, so a killed unit's serial number goes to the next adapter again.
#include <ctime>
#include <optional>
#include <set>
#include <vector>

#include "ZEVUtility/core/adapter_programming.h"
#include "ZEVUtility/core/serial_mode_file.h"
#include "ZEVUtility/rules/production_checks.h"
#include "ZEVUtility/rules/production_texts.h"
#include "ZEVUtility/rules/serial_field.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/core/atomic_file.h"
#include "tools/zevtool/adapter_arrivals.h"
#include "tools/zevtool/commands.h"
#include "tools/zevtool/input_file.h"
#include "tools/zevtool/plain_text.h"
#include "tools/zevtool/production_records.h"
#include "tools/zevtool/sha256.h"

namespace zev::tool {
namespace {

using utility::AdapterOutcome;
using utility::FromUtf8;
using utility::ToUtf8;

// Now, as ISO 8601 local time with its offset from UTC (2026-12-13T05:12:33+01:00).
std::string IsoTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  const long offset = local.tm_gmtoff / 60;
  const long magnitude = offset < 0 ? -offset : offset;
  char zone[40];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return std::string(text) + zone;
}

// An outcome's reports as one line.
std::string OutcomeText(const AdapterOutcome& outcome) {
  std::string text;
  for (const utility::OperationReport& report : outcome.reports) text += PlainText(report.status);
  text = TrimmedLine(text);
  for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
  if (const auto message = utility::ProductionMessageFor(outcome.result); message && outcome.result != 2) {
    const std::string boxText = TrimmedLine(PlainText(message->text));
    text = text.empty() ? boxText : boxText + ": " + text;
  }
  return text;
}

Json Sha256OrNull(const std::vector<uint8_t>& bytes) { return bytes.empty() ? Json() : Json(Sha256Hex(bytes)); }

class ProductionRun {
 public:
  ProductionRun(const Invocation& run, ToolEnvironment& env) : run_(run), env_(env) {
    result_.data.Set("image", run.file);
    result_.data.Set("records", run.records.empty() ? Json() : Json(run.records));
  }

  CommandResult Run();

 private:
  // Everything that can be refused before anything is written.
  bool Prepare();
  // Opens the records for appending and puts the current serial into the image.
  bool Commit();
  // One adapter: false when the run ends (`result_` says how).
  bool ProgramNext();
  bool Fail(int exit, std::string error);
  bool AppendRecord(const std::string& path, const AdapterOutcome& outcome, const char* result,
                    const std::string& failure);
  // The serial number as the field stores it (padded), to compare with an adapter's.
  std::u16string Stored(const std::u16string& serial) const {
    return utility::SerialFieldText(serial, fieldCharacters_).value_or(serial);
  }
  void Say(const std::string& text) { env_.progress.Step(text); }
  CommandResult Finish(const char* stopped);

  const Invocation& run_;
  ToolEnvironment& env_;
  CommandResult result_;
  utility::SerialModeFile image_;
  uint32_t fieldCharacters_ = 0;
  std::u16string current_;
  std::u16string maximum_;
  std::u16string lastProgrammed_;   // the serial last issued (this run, or the records)
  std::set<std::u16string> issued_;  // as stored in the field: recorded or programmed here
  std::unique_ptr<RecordsFile> records_;
  std::optional<AdapterArrivals> arrivals_;
  std::optional<std::string> previousAdapter_;
  Json serials_{Json::Array{}};
  Json units_{Json::Array{}};
  uint32_t programmed_ = 0;
};

bool ProductionRun::Fail(int exit, std::string error) {
  result_.exit = exit;
  result_.error = std::move(error);
  return false;
}

bool ProductionRun::Prepare() {
  if (std::string problem = InputFileProblem(run_.file); !problem.empty()) return Fail(kExitFailed, problem);
  // As the box is ticked with no EEPROM measured yet: up to 4096 bytes. Each adapter's
  // own size is checked when it is programmed.
  image_ = utility::ReadSerialModeFile(run_.file, 0);
  if (!image_.image.error.empty()) return Fail(kExitFailed, run_.file + ": " + TrimmedLine(PlainText(image_.image.error)));
  fieldCharacters_ = image_.image.fieldCharacters;
  current_ = run_.serial ? FromUtf8(*run_.serial) : image_.image.serial;
  maximum_ = FromUtf8(run_.serialMax);

  if (!run_.records.empty()) {
    std::string error;
    const std::optional<RecordsContent> content = ReadRecords(run_.records, &error);
    if (!content) return Fail(kExitFailed, error);
    for (const std::string& serial : content->doneSerials) issued_.insert(Stored(FromUtf8(serial)));
    // Serial numbers already recorded as done are never issued again: the series
    // resumes after them (a run killed after its record but before its image rewrite).
    const utility::SerialNumber maximum = utility::ParseSerialNumber(maximum_);
    while (content->doneSerials.contains(ToUtf8(current_))) {
      lastProgrammed_ = current_;
      const std::u16string next =
          utility::NextSerialNumber(utility::ParseSerialNumber(current_), maximum, run_.increment);
      if (next == current_) break;
      current_ = next;
    }
  }
  const utility::SerialStartDecision decision = utility::CheckSerialStart(
      {current_, maximum_, run_.increment, lastProgrammed_, fieldCharacters_});
  if (decision.kind == utility::SerialStartDecision::Kind::kAsk) {
    return Fail(kExitUsage, TrimmedLine(PlainText(decision.text)) +
                                " (not here: every adapter must get a serial number of its own)");
  }
  if (decision.kind == utility::SerialStartDecision::Kind::kRefuse) {
    const bool exhausted = decision.text == utility::kSeriesExhaustedText;
    return Fail(exhausted ? kExitFailed : kExitUsage, TrimmedLine(PlainText(decision.text)));
  }
  return true;
}

bool ProductionRun::Commit() {
  if (!run_.records.empty()) {
    bool repaired = false;
    std::string error;
    records_ = RecordsFile::Open(run_.records, &repaired, &error);
    if (!records_) return Fail(kExitFailed, error);
    if (repaired) Say("the records' last line was incomplete (a run stopped while writing it) and was removed");
  }
  // The image holds the serial number the next adapter gets, also when it came from
  // --serial or the records: a run stopped from here on resumes from the image.
  if (current_ != image_.image.serial) {
    const utility::SerialImage moved = utility::ImageFileWithSerial(image_.bytes, current_);
    if (!moved.ok()) return Fail(kExitUsage, "serial number " + ToUtf8(current_) + " does not fit the image's field");
    const FileWriteResult written = WriteFileAtomically(run_.file, moved.bytes);
    if (!written.ok()) return Fail(kExitFailed, written.error);
    Say("the image now holds serial number " + ToUtf8(current_));
  }
  return true;
}

bool ProductionRun::AppendRecord(const std::string& path, const AdapterOutcome& outcome, const char* result,
                                 const std::string& failure) {
  if (!records_) return true;
  Json record = Json::MakeObject();
  record.Set("time", IsoTimeNow());
  record.Set("serial", ToUtf8(current_));
  record.Set("port", path);
  record.Set("imageSha256", Sha256OrNull(outcome.written));
  record.Set("readBackSha256", Sha256OrNull(outcome.readBack));
  record.Set("result", result);
  if (!failure.empty()) record.Set("failure", failure);
  std::string error;
  if (records_->Append(record, &error)) return true;
  return Fail(kExitFailed, error);
}

bool ProductionRun::ProgramNext() {
  if (previousAdapter_) {
    if (!arrivals_->WaitUntilGone(*previousAdapter_)) return Fail(kExitInterrupted, "interrupted");
    previousAdapter_.reset();
  }
  Say("waiting for an adapter for serial number " + ToUtf8(current_));
  CommandResult failure;
  const std::optional<std::string> path = arrivals_->WaitForOne(run_.device, &failure);
  if (!path) {
    if (InterruptRequested()) return Fail(kExitInterrupted, "interrupted");
    result_.exit = failure.exit;
    result_.error = failure.error;
    return false;
  }
  arrivals_->ForgetRemovals();
  previousAdapter_ = *path;
  AdapterSession session(env_, AdapterChoice{*path, {}, {}}, Variant::Utility);
  CommandResult openFailure;
  if (!session.OpenProbeOnly(&openFailure)) {
    // Unplugged again before it could be opened, or not ours to open: wait for the next.
    Say(openFailure.error);
    return true;
  }
  // An adapter that already holds an issued serial number is done: programming it
  // again would use up a second serial number on it.
  const utility::AdapterSerial onAdapter = utility::ReadAdapterSerial(session.device());
  if (onAdapter.serial && issued_.contains(*onAdapter.serial)) {
    Say("the adapter at " + *path + " already holds serial number " + ToUtf8(*onAdapter.serial) +
        ", which is programmed; remove it and connect the next one");
    return true;
  }
  if (InterruptRequested()) return Fail(kExitInterrupted, "interrupted");

  utility::AdapterJob job;
  job.sourcePath = FromUtf8(run_.file);
  job.serial = current_;
  job.current = utility::ParseSerialNumber(current_);
  job.maximum = utility::ParseSerialNumber(maximum_);
  job.increment = run_.increment;
  Say("programming the adapter at " + *path + " with serial number " + ToUtf8(current_));
  AdapterOutcome outcome = utility::WriteAndVerifyAdapter(session.device(), job, utility::LocalTimeNow, env_.progress);
  env_.progress.Finish();
  if (outcome.result != utility::kAdapterProgrammed) {
    const bool interrupted = InterruptRequested();
    const std::string why = interrupted ? "interrupted" : OutcomeText(outcome);
    if (!AppendRecord(*path, outcome, interrupted ? "interrupted" : "failed", why)) return false;
    if (interrupted) return Fail(kExitInterrupted, "interrupted (the adapter at " + *path + " is not programmed)");
    // Read back whole but different.
    const bool mismatch = !outcome.readBack.empty();
    return Fail(mismatch ? kExitVerifyMismatch : kExitFailed, "the adapter at " + *path + ": " + why);
  }
  Say(ToUtf8(current_) + " verified on the adapter at " + *path);
  if (!AppendRecord(*path, outcome, "ok", {})) return false;
  if (records_) Say(ToUtf8(current_) + " recorded");

  const std::u16string programmed = current_;
  utility::AdvanceImageFile(job, &outcome);
  issued_.insert(Stored(programmed));
  lastProgrammed_ = programmed;
  ++programmed_;
  serials_.Push(ToUtf8(programmed));
  units_.Push(Json::MakeObject({{"serial", ToUtf8(programmed)}, {"port", *path}}));
  result_.text += *path + "  " + ToUtf8(programmed) + "  programmed and verified\n";
  if (outcome.result != utility::kAdapterProgrammed) return Fail(kExitFailed, OutcomeText(outcome));
  current_ = outcome.nextSerial;
  Say("the image now holds serial number " + ToUtf8(current_));
  Say(TrimmedLine(PlainText(utility::ProductionMessageFor(utility::kProductionSuccessSubCode)->text)));
  return true;
}

CommandResult ProductionRun::Finish(const char* stopped) {
  result_.data.Set("programmed", programmed_);
  result_.data.Set("serials", serials_);
  result_.data.Set("units", units_);
  result_.data.Set("nextSerial", current_.empty() ? Json() : Json(ToUtf8(current_)));
  result_.data.Set("stopped", stopped);
  if (result_.ok()) {
    result_.text += std::to_string(programmed_) + (programmed_ == 1 ? " adapter" : " adapters") +
                    " programmed; the image holds " + ToUtf8(current_) + " for the next one\n";
  }
  return result_;
}

CommandResult ProductionRun::Run() {
  env_.progress.SetLabel("program");
  if (!Prepare()) return Finish("refused");
  if (InterruptRequested()) {
    Fail(kExitInterrupted, "interrupted");
    return Finish("interrupted");
  }
  if (!Commit()) return Finish("refused");
  arrivals_.emplace(env_.backend, env_.makeHotplug ? env_.makeHotplug() : nullptr);
  for (;;) {
    if (run_.count && programmed_ == *run_.count) return Finish("count");
    const utility::SerialStartDecision decision = utility::CheckSerialStart(
        {current_, maximum_, run_.increment, lastProgrammed_, fieldCharacters_});
    if (decision.kind != utility::SerialStartDecision::Kind::kAccept) {
      // Only the series' end can come up here: the rest was checked before the first.
      Say(TrimmedLine(PlainText(decision.text)));
      return Finish("series end");
    }
    if (!ProgramNext()) return Finish(result_.exit == kExitInterrupted ? "interrupted" : "failed");
  }
}

}  // namespace

CommandResult RunProgram(const Invocation& run, ToolEnvironment& env) {
  ProductionRun production(run, env);
  return production.Run();
}

}  // namespace zev::tool
