#pragma once

#include <cstdint>

namespace zev {

// The PLLs' reference, in Hz.
inline constexpr uint32_t kPllReferenceHz = 25000000;

// Result of the PLL divider search (field names as the diagnostics print them).
struct PllSettings {
  uint32_t pllOut = 0;
  uint32_t DIVR0 = 0, DIVF0 = 0, DIVQ0 = 0, RANGE0 = 0;
  uint32_t DIVR1 = 0, DIVF1 = 0, DIVQ1 = 0, RANGE1 = 0;
};

void FindPllSettings(uint32_t target, PllSettings* settings);
// FindPllSettings that also returns how many candidates (complete two-stage settings
// whose output was compared with the target) it visited.
uint64_t FindPllSettingsCounted(uint32_t target, PllSettings* settings);
// Input-range code of a PLL stage from its divided reference frequency (1..7).
uint32_t PllRangeCode(uint32_t refHz);
// The configuration word of stage 0 or 1 (DIVF 7:0, DIVR 12:8, DIVQ 18:16, RANGE 22:20).
uint32_t PllStage0Word(const PllSettings& settings);
uint32_t PllStage1Word(const PllSettings& settings);

}  // namespace zev
