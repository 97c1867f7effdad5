/*
 * Runs a DRAM check plan's runs through a caller-supplied check and reports the first run that
 * does not pass. DramOutcomeOf maps each run's result, and the report carries that run's frequency
 * and ODT.
 */
#include "ZEVUtility/rules/dram_check_sequence.h"

namespace zev::utility {

DramOutcome DramOutcomeOf(MemoryCheckResult result) {
  switch (result) {
    case MemoryCheckResult::Mismatch: return DramOutcome::Mismatch;
    case MemoryCheckResult::Passed: return DramOutcome::Passed;
    case MemoryCheckResult::Stopped: return DramOutcome::Stopped;
    case MemoryCheckResult::HardwareFailure: break;
  }
  // HardwareFailure, and any value outside the enumerators, ends here.
  return DramOutcome::HardwareFailure;
}

DramCheckReport RunDramCheckSequence(const DramCheckPlan& plan,
                                     const std::function<MemoryCheckOutcome(const DramCheckRun&)>& check) {
  for (const DramCheckRun& run : plan.Runs()) {
    const MemoryCheckOutcome result = check(run);
    const DramOutcome outcome = DramOutcomeOf(result.result);
    if (outcome == DramOutcome::Passed) continue;
    // Any outcome other than Passed stops the loop here, so later runs are not made.
    DramCheckReport report{outcome, run.frequency, run.odt};
    if (outcome == DramOutcome::Mismatch) {
      // Only a mismatch copies the failing word and pin; other outcomes keep -1.
      report.failAddress = result.failAddress;
      report.failPin = result.failPin;
    }
    return report;
  }
  // When every run passed, the plan's own choices are reported, so an All choice stays All.
  return {DramOutcome::Passed, plan.frequency(), plan.odt()};
}

}  // namespace zev::utility
