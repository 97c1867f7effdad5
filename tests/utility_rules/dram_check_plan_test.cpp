// The DRAM page's runs and their outcome, from the user's choices to the texts shown.
#include "ZEVUtility/rules/dram_check_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEVUtility/rules/dram_check_sequence.h"
#include "ZEVUtility/rules/dram_page_texts.h"
#include "tests/support/dram_faults.h"
#include "tests/support/sim_rig.h"

namespace zev::utility {
namespace {

using F = DramFrequency;
using O = DramOdt;

// A check that passes every run and records what it was asked to do.
struct PassingCheck {
  // Records each run and passes it. The two -1 values stand where a mismatch gives the address and
  // pin.
  MemoryCheckOutcome operator()(const DramCheckRun& run) {
    runs->push_back(run);
    return {MemoryCheckResult::Passed, -1, -1};
  }
  // Not owned: the vector must outlive the sequence that calls this check.
  std::vector<DramCheckRun>* runs;
};

// Counts what the real check adds to the page's progress; never asks to stop.
class ProgressCount final : public OperationProgress {
 public:
  // Narrows each advance to 32 bits and sums all advances over the whole sequence.
  void Advance(uint64_t steps) override { count += static_cast<uint32_t>(steps); }
  uint32_t count = 0;
};

// All frequencies with all ODT values gives 3 x 3 = 9 runs, with 100 progress units each in quick
// mode. The frequency changes fastest, inside each ODT value.
TEST(DramCheckPlan, DefaultsRunNineQuickChecksInOrderAndPass) {
  const DramCheckPlan plan(F::All, O::All, false);
  EXPECT_EQ(plan.Combinations(), 9u);
  EXPECT_EQ(plan.ProgressRange(), 900u);

  std::vector<DramCheckRun> runs;
  const DramCheckReport report = RunDramCheckSequence(plan, PassingCheck{&runs});
  const std::vector<DramCheckRun> expected{
      {F::Mhz400, O::Off},   {F::Mhz533, O::Off},   {F::Mhz667, O::Off},
      {F::Mhz400, O::Ohm75}, {F::Mhz533, O::Ohm75}, {F::Mhz667, O::Ohm75},
      {F::Mhz400, O::Ohm150}, {F::Mhz533, O::Ohm150}, {F::Mhz667, O::Ohm150},
  };
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(plan.Runs(), expected);

  // What the memory check is given per run: clock index 2, 3, 4 and ODT selection 0, 1, 2.
  for (size_t i = 0; i < runs.size(); ++i) {
    // 400, 533 and 667 MHz map to clock indices 2, 3 and 4, and Off, 75 and 150 ohm map to ODT 0,
    // 1 and 2, so run i gives i % 3 + 2 and i / 3.
    const MemoryCheckRequest request = plan.Request(runs[i]);
    EXPECT_EQ(request.freqIndex, static_cast<int32_t>(i % 3) + 2) << i;
    EXPECT_EQ(request.odt, i / 3) << i;
    EXPECT_FALSE(request.fullMode);
  }

  EXPECT_EQ(report.outcome, DramOutcome::Passed);
  EXPECT_EQ(report.frequency, F::All) << "a pass names the choices, not the last run";
  EXPECT_EQ(report.odt, O::All);
  const DramOutcomeDisplay shown = DisplayDramOutcome(report);
  EXPECT_EQ(shown.status, u"Last Operation Status: Passed ");
  EXPECT_EQ(shown.light, IndicatorLight::Green);
  EXPECT_EQ(shown.resultLine, u"Memory check completed successfully for frequency 400, 533, 667 MHz\n\r");
  // On a pass the box shows exactly the result line.
  EXPECT_EQ(shown.box, shown.resultLine);
}

// The range is 100 per run in quick mode and 1000 in full mode. The step size stays 4194 bytes
// whatever the run count, and the last case reuses the default plan's own runs.
TEST(DramCheckPlan, OneAllGroupRunsItsThreeValuesAndRangesFollowTheMode) {
  const struct {
    F frequency;
    O odt;
    std::vector<DramCheckRun> runs;
  } cases[] = {
      {F::Mhz533, O::All, {{F::Mhz533, O::Off}, {F::Mhz533, O::Ohm75}, {F::Mhz533, O::Ohm150}}},
      {F::All, O::Ohm150, {{F::Mhz400, O::Ohm150}, {F::Mhz533, O::Ohm150}, {F::Mhz667, O::Ohm150}}},
      {F::Mhz667, O::Off, {{F::Mhz667, O::Off}}},
      {F::All, O::All, DramCheckPlan(F::All, O::All, false).Runs()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.frequency) << "/" << static_cast<int>(c.odt));
    const DramCheckPlan quick(c.frequency, c.odt, false);
    const DramCheckPlan full(c.frequency, c.odt, true);
    EXPECT_EQ(quick.Runs(), c.runs);
    EXPECT_EQ(quick.Combinations(), c.runs.size());
    EXPECT_EQ(quick.ProgressRange(), 100 * c.runs.size());
    EXPECT_EQ(full.ProgressRange(), 1000 * c.runs.size());
    // Full mode: one step every 4194 bytes, so all runs together fill the bar.
    EXPECT_EQ(full.ProgressStepBytes(), 4194u);
    const MemoryCheckRequest request = full.Request(c.runs.front());
    EXPECT_TRUE(request.fullMode);
    EXPECT_EQ(request.progressStepBytes, 4194u);
  }
}

// With the frequency changing fastest, the fifth run is 533 MHz at 75 ohm. The report names that
// run rather than the choices, and failAddress comes from the check's outcome, 0x10000 only for
// the mismatch.
TEST(DramCheckPlan, FirstRunThatDoesNotPassEndsTheSequence) {
  const struct {
    MemoryCheckResult result;
    DramOutcome outcome;
    int32_t reportedAddress;
  } cases[] = {
      {MemoryCheckResult::Mismatch, DramOutcome::Mismatch, 0x10000},
      {MemoryCheckResult::Stopped, DramOutcome::Stopped, -1},
      {MemoryCheckResult::HardwareFailure, DramOutcome::HardwareFailure, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    int calls = 0;
    // The fifth run (533 MHz, 75 ohm) ends it; the check hands over a word only on a mismatch.
    const DramCheckReport report = RunDramCheckSequence(
        DramCheckPlan(F::All, O::All, false), [&](const DramCheckRun&) -> MemoryCheckOutcome {
          // The pre-increment makes calls 1 to 4 pass and the fifth return the case's result. The
          // expected count of 5 proves no sixth run is started.
          if (++calls < 5) return {MemoryCheckResult::Passed, -1, -1};
          if (c.result == MemoryCheckResult::Mismatch) return {c.result, 0x10000, 17};
          return {c.result, -1, -1};
        });
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(report.frequency, F::Mhz533);
    EXPECT_EQ(report.odt, O::Ohm75);
    EXPECT_EQ(report.failAddress, c.reportedAddress);
  }
}

// The real memory check on a virtual adapter, driven by the page's plan.
class DramPageCheck : public ::testing::Test {
 protected:
  // Opens the rig before any run. Every run's request goes to UtilMemoryCheck with the same
  // progress counter, so progress_.count adds up over all runs.
  DramCheckReport Run(const DramCheckPlan& plan) {
    rig_.Open();
    return RunDramCheckSequence(plan, [&](const DramCheckRun& run) {
      return UtilMemoryCheck(rig_.dev(), plan.Request(run), progress_);
    });
  }

  // The fixture builds a new rig per test, so faults added in one test do not reach another.
  testing::SimRig rig_{sim::ChipVariant::SiliconRev1(), 1, Variant::Utility};
  ProgressCount progress_;
};

TEST_F(DramPageCheck, Chosen533MhzWith75OhmRunsOneCheckAtIndex3AndOdt1) {
  const DramCheckPlan plan(F::Mhz533, O::Ohm75, false);
  const MemoryCheckRequest request = plan.Request(plan.Runs().at(0));
  EXPECT_EQ(request.freqIndex, 3);
  EXPECT_EQ(request.odt, 1u);

  const DramCheckReport report = Run(plan);
  EXPECT_EQ(report.outcome, DramOutcome::Passed);
  // DDR2-533 with 75 ohm termination on both sides of the bus.
  EXPECT_NE(rig_.Diag().find("*   Set DDR2_CLK to 266Mhz  *"), std::string::npos);
  // Each trace covers one register, and back() takes its last write, the value left after the
  // check.
  const auto ctrl1 = rig_.trace().Writes(DDR2_CTRL1, DDR2_CTRL1);
  const auto phy = rig_.trace().Writes(DDR2PHY_CTL_0, DDR2PHY_CTL_0);
  ASSERT_FALSE(ctrl1.empty() || phy.empty());
  EXPECT_EQ(ctrl1.back().second & 0x44, 0x04u);
  EXPECT_EQ(phy.back().second & 0x33, 0x11u);
  // Progress over the run must stay within the plan's range.
  EXPECT_LE(progress_.count, plan.ProgressRange());
  EXPECT_EQ(DisplayDramOutcome(report).resultLine,
            u"Memory check completed successfully for frequency 533 MHz with ODT 75 ohm\n\r");
}

TEST_F(DramPageCheck, QuickMismatchNamesAddressAndPin) {
  // Plants a faulty cell at 0x10000 before the run, so the single 667 MHz, 150 ohm run ends in a
  // mismatch.
  testing::DramFaults(rig_).AddBadCell(0x10000, 0, 1ull << 56);
  const DramCheckReport report = Run(DramCheckPlan(F::Mhz667, O::Ohm150, false));
  ASSERT_EQ(report.outcome, DramOutcome::Mismatch);
  const DramOutcomeDisplay shown = DisplayDramOutcome(report);
  const std::u16string line =
      u"Memory check failed for frequency 667 MHz with ODT 150 ohm at address 10000. Please Check Pin 17 from ZEV to "
      u"Memory\n\r";
  EXPECT_EQ(shown.resultLine, line);
  EXPECT_EQ(shown.box, line);
  // A failure shows the Failed status with the red light, and the same line goes to the box and
  // the result.
  EXPECT_EQ(shown.status, u"Last Operation Status: Failed ");
  EXPECT_EQ(shown.light, IndicatorLight::Red);
}

}  // namespace
}  // namespace zev::utility
