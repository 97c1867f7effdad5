#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "device/dram/util_memory_check.h"

namespace zev::utility {

// What the DRAM page's memory check runs: the user's frequency and termination choices
// become one to nine runs of the memory check, in a fixed order, with a progress range.

// Positions of the "Frequency" radio group (the value is the position).
enum class DramFrequency : int { Mhz400 = 0, Mhz533 = 1, Mhz667 = 2, All = 3 };
// Positions of the "ODT Value" radio group.
enum class DramOdt : int { Off = 0, Ohm75 = 1, Ohm150 = 2, All = 3 };

// A radio button of the page: its control id and caption, in position order.
struct DramRadio {
  int id;
  std::u16string_view caption;
};
const std::array<DramRadio, 4>& DramFrequencyRadios();  // "400 MHz" ... "All Frequencies"
const std::array<DramRadio, 4>& DramOdtRadios();        // "Off" ... "All ODT"

// The names the result lines give a position: "533 MHz", "400, 533, 667 MHz",
// "ODT 75 ohm", "ODT Off, 75 ohm, 150 ohm" (empty for a position outside the group).
std::u16string_view DramFrequencyLabel(DramFrequency frequency);
std::u16string_view DramOdtLabel(DramOdt odt);

// The clock index of the memory check for one frequency (400, 533, 667 MHz: 2, 3, 4)
// and the termination selection for one ODT position (0 off, 1 75 ohm, 2 150 ohm).
int32_t DramFrequencyIndex(DramFrequency frequency);
uint32_t DramOdtSelection(DramOdt odt);

// One run of the memory check.
struct DramCheckRun {
  DramFrequency frequency;
  DramOdt odt;
  bool operator==(const DramCheckRun&) const = default;
};

class DramCheckPlan {
 public:
  DramCheckPlan(DramFrequency frequency, DramOdt odt, bool fullMode);

  DramFrequency frequency() const { return frequency_; }
  DramOdt odt() const { return odt_; }
  bool fullMode() const { return fullMode_; }

  // 1, 3 or 9: times three for "All Frequencies", times three for "All ODT".
  uint32_t Combinations() const;
  // The runs in order: with both "All", the three frequencies with ODT off, then with
  // 75 ohm, then with 150 ohm; with one "All", that group's three values.
  std::vector<DramCheckRun> Runs() const;
  // The progress bar's range: 100 per combination in quick mode, 1000 in full mode.
  uint32_t ProgressRange() const;
  // Full mode: the check advances the progress count whenever the address is a
  // multiple of this many bytes, so the runs together fill the range (4194).
  uint32_t ProgressStepBytes() const;
  // What UtilMemoryCheck is given for one run.
  MemoryCheckRequest Request(const DramCheckRun& run) const;

 private:
  DramFrequency frequency_;
  DramOdt odt_;
  bool fullMode_;
};

}  // namespace zev::utility
