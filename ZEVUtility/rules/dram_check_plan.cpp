/*
 * Turns the DRAM page's frequency and ODT choices into memory-check runs. Expand splits an "All"
 * position into its three values, and Runs combines the expanded lists. Combinations sizes the
 * progress range. Request packs one run with the plan's mode and progress step for the memory
 * check.
 */
#include "ZEVUtility/rules/dram_check_plan.h"

#include "device/dram/dram_tests.h"

namespace zev::utility {
namespace {

// Equals the All position of both DramFrequency and DramOdt, so one Expand serves both groups.
constexpr int kAll = 3;
constexpr uint32_t kQuickRangePerRun = 100;
constexpr uint32_t kFullRangePerRun = 1000;
constexpr uint64_t kWordBytes = 8;  // the check reads back one 64-bit word at a time

template <typename Choice>
std::vector<Choice> Expand(Choice choice) {
  // A single choice stays one run. All becomes positions 0, 1 and 2, so a run never holds All.
  if (static_cast<int>(choice) != kAll) return {choice};
  return {Choice{0}, Choice{1}, Choice{2}};
}

// A position outside the group has no label.
std::u16string_view LabelAt(const std::u16string_view (&labels)[4], int position) {
  // The bounds check gives an empty label for any value outside 0 to 3.
  return position >= 0 && position < 4 ? labels[position] : std::u16string_view();
}

}  // namespace

const std::array<DramRadio, 4>& DramFrequencyRadios() {
  // Built once on the first call; the order matches the enum positions.
  static const std::array<DramRadio, 4> radios{{
      {1096, u"400 MHz"},
      {1097, u"533 MHz"},
      {1088, u"667 MHz"},
      {1089, u"All Frequencies"},
  }};
  return radios;
}

const std::array<DramRadio, 4>& DramOdtRadios() {
  static const std::array<DramRadio, 4> radios{{
      {1090, u"Off"},
      {1091, u"75 Ohm"},
      {1092, u"150 Ohm"},
      {1093, u"All ODT"},
  }};
  return radios;
}

std::u16string_view DramFrequencyLabel(DramFrequency frequency) {
  static constexpr std::u16string_view kLabels[] = {u"400 MHz", u"533 MHz", u"667 MHz", u"400, 533, 667 MHz"};
  return LabelAt(kLabels, static_cast<int>(frequency));
}

std::u16string_view DramOdtLabel(DramOdt odt) {
  static constexpr std::u16string_view kLabels[] = {u"ODT Off", u"ODT 75 ohm", u"ODT 150 ohm",
                                                     u"ODT Off, 75 ohm, 150 ohm"};
  return LabelAt(kLabels, static_cast<int>(odt));
}

// 400 MHz gives 2 and 667 MHz gives 4. Runs never pass All, so 5 is never requested.
int32_t DramFrequencyIndex(DramFrequency frequency) { return static_cast<int32_t>(frequency) + 2; }

uint32_t DramOdtSelection(DramOdt odt) { return static_cast<uint32_t>(odt); }

DramCheckPlan::DramCheckPlan(DramFrequency frequency, DramOdt odt, bool fullMode)
    : frequency_(frequency), odt_(odt), fullMode_(fullMode) {}

uint32_t DramCheckPlan::Combinations() const {
  uint32_t combinations = 1;
  if (odt_ == DramOdt::All) combinations *= 3;
  if (frequency_ == DramFrequency::All) combinations *= 3;
  return combinations;
}

std::vector<DramCheckRun> DramCheckPlan::Runs() const {
  std::vector<DramCheckRun> runs;
  // ODT is the outer loop, so with both groups on All, the frequencies cycle within each ODT
  // value.
  for (DramOdt odt : Expand(odt_)) {
    for (DramFrequency frequency : Expand(frequency_)) runs.push_back({frequency, odt});
  }
  return runs;
}

uint32_t DramCheckPlan::ProgressRange() const {
  return Combinations() * (fullMode_ ? kFullRangePerRun : kQuickRangePerRun);
}

uint32_t DramCheckPlan::ProgressStepBytes() const {
  // In 64 bits so the product cannot overflow. In full mode the combinations cancel: the step is
  // kDramCheckBytes / (1000 * 8) for any plan.
  return static_cast<uint32_t>(uint64_t{Combinations()} * kDramCheckBytes / (ProgressRange() * kWordBytes));
}

MemoryCheckRequest DramCheckPlan::Request(const DramCheckRun& run) const {
  MemoryCheckRequest request;
  request.freqIndex = DramFrequencyIndex(run.frequency);
  request.odt = DramOdtSelection(run.odt);
  request.fullMode = fullMode_;
  // Quick mode passes 0; only full mode steps by address.
  request.progressStepBytes = fullMode_ ? ProgressStepBytes() : 0;
  return request;
}

}  // namespace zev::utility
