#pragma once

#include <cstdint>
#include <functional>

#include "ZEVUtility/rules/dram_check_plan.h"

namespace zev::utility {

// How a DRAM page check ended.
enum class DramOutcome : int { Stopped = 0, Mismatch = 1, Passed = 2, HardwareFailure = 3 };

// The outcome one run of the memory check gives the sequence.
DramOutcome DramOutcomeOf(MemoryCheckResult result);

// What the worker reports to the page when the runs end.
struct DramCheckReport {
  DramOutcome outcome = DramOutcome::HardwareFailure;
  // The run that ended the sequence; when every run passed, the user's choices (All
  // stays All).
  DramFrequency frequency = DramFrequency::All;
  DramOdt odt = DramOdt::All;
  // A mismatch: the word that read back wrong, and in quick mode the memory pin it
  // probes; -1 when not known.
  int32_t failAddress = -1;
  int32_t failPin = -1;
};

// Runs the plan's runs in order through `check` (the memory check on the worker) and
// stops at the first run that does not pass: a mismatch, a stop request or a hardware
// failure ends the sequence with that outcome and that run's frequency and ODT.
DramCheckReport RunDramCheckSequence(const DramCheckPlan& plan,
                                     const std::function<MemoryCheckOutcome(const DramCheckRun&)>& check);

}  // namespace zev::utility
