// zevtool dram check: the DRAM page's memory check with its combinations and outcome
// texts, and for a failure the wrong words as a memory tester names them.
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "ZEVUtility/rules/dram_check_sequence.h"
#include "ZEVUtility/rules/dram_page_texts.h"
#include "device/chip/hw_init.h"
#include "tools/zevtool/commands.h"
#include "tools/zevtool/plain_text.h"

namespace zev::tool {
namespace {

using utility::DramCheckPlan;
using utility::DramCheckRun;
using utility::DramOutcome;

// Wrong words named per failing run; a stuck line makes every word wrong, and the
// first few show the pattern as well as a million would.
constexpr uint32_t kMismatchesNamed = 8;

// One run of the memory check as the tool watches it: progress and the stop request
// are the tool's display and interrupt, wrong words are kept, and the per-word texts
// are left out (a full check reads four million words).
class DramCheckWatch final : public OperationProgress {
 public:
  explicit DramCheckWatch(ToolProgress& display) : display_(display) {}

  void Begin(uint64_t totalUnits) override { display_.Begin(totalUnits); }
  void Advance(uint64_t units) override { display_.Advance(units); }
  void Warning(std::string_view text) override { display_.Step(text); }
  bool StopRequested() override { return display_.StopRequested(); }
  void Mismatch(const MemoryMismatch& mismatch) override { mismatches_.push_back(mismatch); }

  std::vector<MemoryMismatch> TakeMismatches() { return std::exchange(mismatches_, {}); }

 private:
  ToolProgress& display_;
  std::vector<MemoryMismatch> mismatches_;
};

// What became of one combination.
struct RunRecord {
  DramCheckRun run;
  std::optional<DramOutcome> outcome;  // none: not run, an earlier one ended the check
  std::vector<MemoryMismatch> mismatches;
};

std::string RunName(const DramCheckRun& run) {
  return PlainText(utility::DramFrequencyLabel(run.frequency)) + ", " + PlainText(utility::DramOdtLabel(run.odt));
}

const char* OutcomeName(const std::optional<DramOutcome>& outcome) {
  if (!outcome) return "not run";
  switch (*outcome) {
    case DramOutcome::Stopped: return "stopped";
    case DramOutcome::Mismatch: return "mismatch";
    case DramOutcome::Passed: return "passed";
    case DramOutcome::HardwareFailure: break;
  }
  return "hardware failure";
}

std::string Hex(uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*" PRIX64, digits, value);
  return text;
}

Json MismatchJson(const MemoryMismatch& mismatch) {
  Json entry = Json::MakeObject({{"address", Hex(mismatch.address, 8)},
                                 {"expected", Hex(mismatch.expected, 16)},
                                 {"actual", Hex(mismatch.actual, 16)},
                                 {"xor", Hex(mismatch.Difference(), 16)}});
  Json bits{Json::Array{}};
  for (uint64_t rest = mismatch.Difference(); rest != 0; rest &= rest - 1) bits.Push(std::countr_zero(rest));
  entry.Set("dataBits", std::move(bits));
  if (mismatch.pin != -1) entry.Set("pin", mismatch.pin);
  return entry;
}

// "  0x00000040  0x0123456789ABCDEF  0x0123457789ABCDEF  0x0000001000000000  pin 7".
std::string MismatchLine(const MemoryMismatch& mismatch) {
  std::string line = "  " + Hex(mismatch.address, 8) + "  " + Hex(mismatch.expected, 16) + "  " +
                     Hex(mismatch.actual, 16) + "  " + Hex(mismatch.Difference(), 16);
  if (mismatch.pin != -1) line += "  pin " + std::to_string(mismatch.pin);
  return line + "\n";
}

void Describe(const std::vector<RunRecord>& records, CommandResult* result) {
  Json runs{Json::Array{}};
  for (const RunRecord& record : records) {
    Json entry = Json::MakeObject({{"frequency", PlainText(utility::DramFrequencyLabel(record.run.frequency))},
                                   {"odt", PlainText(utility::DramOdtLabel(record.run.odt))},
                                   {"outcome", OutcomeName(record.outcome)}});
    result->text += RunName(record.run) + ": " + OutcomeName(record.outcome) + "\n";
    if (!record.mismatches.empty()) {
      Json mismatches{Json::Array{}};
      result->text += "  address     expected            actual              xor\n";
      for (const MemoryMismatch& mismatch : record.mismatches) {
        mismatches.Push(MismatchJson(mismatch));
        result->text += MismatchLine(mismatch);
      }
      entry.Set("mismatches", std::move(mismatches));
    }
    runs.Push(std::move(entry));
  }
  result->data.Set("runs", std::move(runs));
}

}  // namespace

CommandResult RunDram(const Invocation& run, ToolEnvironment& env) {
  CommandResult result;
  const auto session = OpenAdapter(env, run.device, Variant::Utility, false, &result);
  if (!session) return result;
  result.data.Set("adapter", session->path());
  result.data.Set("mode", run.fullCheck ? "full" : "quick");
  if (InterruptRequested()) return Interrupted("the memory was not checked");

  const DramCheckPlan plan(run.dramFrequency, run.dramOdt, run.fullCheck);
  std::vector<RunRecord> records;
  for (const DramCheckRun& planned : plan.Runs()) records.push_back({planned, std::nullopt, {}});
  DramCheckWatch watch(env.progress);
  size_t next = 0;
  const utility::DramCheckReport report = utility::RunDramCheckSequence(plan, [&](const DramCheckRun& each) {
    RunRecord& record = records[next++];
    env.progress.SetLabel("dram check " + RunName(each));
    MemoryCheckRequest request = plan.Request(each);
    request.mismatchLimit = kMismatchesNamed;
    const MemoryCheckOutcome outcome = UtilMemoryCheck(session->device(), request, watch);
    env.progress.Finish();
    record.outcome = utility::DramOutcomeOf(outcome.result);
    record.mismatches = watch.TakeMismatches();
    return outcome;
  });
  // The check leaves the chip at the last run's clock and termination; bring it up as
  // every other command expects it.
  if (UsbDevice* dev = session->device(); dev != nullptr) GfxHwInit(dev);

  Describe(records, &result);
  const utility::DramOutcomeDisplay shown = utility::DisplayDramOutcome(report);
  const std::string line = TrimmedLine(PlainText(shown.resultLine.value_or(shown.box)));
  result.data.Set("outcome", OutcomeName(report.outcome));
  result.data.Set("result", line);
  switch (report.outcome) {
    case DramOutcome::Passed:
      result.text += line + "\n";
      return result;
    case DramOutcome::Stopped: {
      CommandResult stopped = Interrupted("the memory check did not finish");
      stopped.text = std::move(result.text);
      stopped.data = std::move(result.data);
      return stopped;
    }
    case DramOutcome::Mismatch:
    case DramOutcome::HardwareFailure:
      break;
  }
  result.exit = kExitFailed;
  result.error = line;
  return result;
}

}  // namespace zev::tool
