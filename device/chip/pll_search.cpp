#include "device/chip/pll_search.h"

#include <unordered_set>
#include <vector>

namespace zev {
namespace {

// Limits of the PLL stages: divided reference and output at least 5 MHz, VCO 350 to
// 700 MHz, stage 0 output at most 200 MHz.
constexpr uint32_t kMinRefHz = 5000000;
constexpr uint32_t kMinOutHz = 5000000;
constexpr uint32_t kMinVcoHz = 350000000;
constexpr uint32_t kMaxVcoHz = 700000000;
constexpr uint32_t kMaxStage0OutHz = 200000000;
constexpr uint32_t kMaxStage1OutHz = 700000000;
constexpr uint32_t kMaxDivR = 32;
constexpr uint32_t kMaxDivF = 256;
constexpr uint32_t kMaxDivQ = 6;

// Every stage-1 VCO frequency divided by any 2^q1 stays within the output limits, so
// each (f1, q1) with the VCO in range is a candidate.
static_assert((kMinVcoHz >> kMaxDivQ) >= kMinOutHz && kMaxVcoHz <= kMaxStage1OutHz);
// The VCO range is wider than any stage-1 reference: every reference has an f1.
static_assert(kMaxVcoHz - kMinVcoHz >= kMaxStage0OutHz && kMaxVcoHz / kMinRefHz <= kMaxDivF);

// A stage-1 reference the first stage and the stage-1 divider can give, with the
// first (r0, f0, q0, r1) in loop order that gives it and the multiplier range that
// keeps its VCO within limits. The candidates (f1, q1) depend only on the reference,
// so a later setting with the same reference offers the same outputs later in loop
// order and can never beat this one (ties keep the first).
struct Stage1Reference {
  uint32_t ref1;
  uint32_t vcoLow, vcoHigh;  // ref1 * fLow, ref1 * fHigh
  uint16_t fLow, fHigh;
  uint16_t f0;
  uint8_t r0, q0, r1;
};

// The distinct stage-1 references in the order the plain loops first reach them.
std::vector<Stage1Reference> BuildStage1References() {
  std::vector<Stage1Reference> references;
  std::unordered_set<uint32_t> seen;
  for (uint32_t r0 = 1; r0 <= kMaxDivR; ++r0) {
    const uint32_t ref0 = kPllReferenceHz / r0;
    if (ref0 < kMinRefHz) break;
    for (uint32_t f0 = 1; f0 <= kMaxDivF; ++f0) {
      const uint32_t vco0 = ref0 * f0;
      if (vco0 < kMinVcoHz) continue;
      if (vco0 > kMaxVcoHz) break;
      for (uint32_t q0 = 0; q0 <= kMaxDivQ; ++q0) {
        const uint32_t out0 = vco0 >> q0;
        if (out0 < kMinOutHz) break;
        if (out0 > kMaxStage0OutHz) continue;
        for (uint32_t r1 = 1; r1 <= kMaxDivR; ++r1) {
          const uint32_t ref1 = out0 / r1;
          if (ref1 < kMinRefHz) break;
          if (!seen.insert(ref1).second) continue;
          const auto fLow = static_cast<uint16_t>((kMinVcoHz + ref1 - 1) / ref1);
          const auto fHigh = static_cast<uint16_t>(kMaxVcoHz / ref1);
          references.push_back({ref1, ref1 * fLow, ref1 * fHigh, fLow, fHigh, static_cast<uint16_t>(f0),
                                static_cast<uint8_t>(r0), static_cast<uint8_t>(q0), static_cast<uint8_t>(r1)});
        }
      }
    }
  }
  return references;
}

const std::vector<Stage1Reference>& Stage1References() {
  static const std::vector<Stage1Reference> references = BuildStage1References();
  return references;
}

// The best of one reference's candidates: smallest error, then first in loop order
// (smaller f1, then smaller q1).
struct Pick {
  uint32_t err;
  uint32_t out1;
  uint32_t f1;
  uint32_t q1;
  bool Before(uint32_t e, uint32_t f, uint32_t q) const {
    return e < err || (e == err && (f < f1 || (f == f1 && q < q1)));
  }
};

}  // namespace

uint32_t PllRangeCode(uint32_t refHz) {
  static constexpr uint32_t kBounds[] = {8000000, 13000000, 21000000, 34000000, 54000000, 88000000};
  uint32_t code = 1;
  for (uint32_t bound : kBounds) {
    if (refHz < bound) return code;
    ++code;
  }
  return code;
}

uint32_t PllStage0Word(const PllSettings& s) {
  return (s.DIVF0 & 0xFF) | (s.DIVR0 & 0x1F) << 8 | (s.DIVQ0 & 0x7) << 16 | (s.RANGE0 & 0x7) << 20;
}

uint32_t PllStage1Word(const PllSettings& s) {
  return (s.DIVF1 & 0xFF) | (s.DIVR1 & 0x1F) << 8 | (s.DIVQ1 & 0x7) << 16 | (s.RANGE1 & 0x7) << 20;
}

// The answer of an exhaustive search over both stages in loop order (r0, f0, q0, r1,
// f1, q1): the first candidate with the smallest error, an exact hit ending the search,
// nothing stored unless a candidate comes closer than the target itself. Found with
// far fewer comparisons: only the first setting of each stage-1 reference is looked
// at; for each q1 the stage-1 output grows with f1, so only the multipliers just below
// and above the target can be closest; and a q1 whose whole output range lies farther
// from the target than the best error found is not looked at again.
uint64_t FindPllSettingsCounted(uint32_t target, PllSettings* settings) {
  // How far the target lies from the outputs any setting with this q1 can give.
  uint32_t gap[kMaxDivQ + 1];
  for (uint32_t q1 = 0; q1 <= kMaxDivQ; ++q1) {
    const uint32_t low = kMinVcoHz >> q1, high = kMaxVcoHz >> q1;
    gap[q1] = target < low ? low - target : target > high ? target - high : 0;
  }
  uint64_t visited = 0;
  uint32_t best = target;
  // The q1 that can still beat `best`: a run, as the output ranges move down with q1.
  int qFirst = 0, qLast = static_cast<int>(kMaxDivQ);
  const auto narrow = [&] {
    while (qFirst <= qLast && gap[qFirst] >= best) ++qFirst;
    while (qLast >= qFirst && gap[qLast] >= best) --qLast;
  };
  narrow();
  for (const Stage1Reference& ref : Stage1References()) {
    if (qFirst > qLast) break;  // nothing left can come closer
    Pick pick{best, 0, 0, 0};
    bool found = false;
    const auto consider = [&](uint32_t f1, uint32_t q1) {
      ++visited;
      const uint32_t out1 = static_cast<uint32_t>((static_cast<uint64_t>(ref.ref1) * f1) >> q1);
      const uint32_t err = out1 > target ? out1 - target : target - out1;
      if (pick.Before(err, f1, q1)) {
        pick = {err, out1, f1, q1};
        found = true;
      }
    };
    for (auto q1 = static_cast<uint32_t>(qFirst); q1 <= static_cast<uint32_t>(qLast); ++q1) {
      const uint32_t low = ref.vcoLow >> q1;
      const uint32_t high = ref.vcoHigh >> q1;
      if (target <= low) {
        if (low - target <= pick.err) consider(ref.fLow, q1);
      } else if (target >= high) {
        if (target - high <= pick.err) consider(ref.fHigh, q1);
      } else {
        // fLow <= f1 < fHigh: out1(f1) <= target <= out1(f1 + 1).
        const auto f1 = static_cast<uint32_t>((static_cast<uint64_t>(target) << q1) / ref.ref1);
        consider(f1, q1);
        consider(f1 + 1, q1);
      }
    }
    if (!found) continue;
    best = pick.err;
    *settings = {.pllOut = pick.out1,
                 .DIVR0 = ref.r0 - 1u,
                 .DIVF0 = ref.f0 - 1u,
                 .DIVQ0 = ref.q0,
                 .RANGE0 = PllRangeCode(kPllReferenceHz / ref.r0),
                 .DIVR1 = ref.r1 - 1u,
                 .DIVF1 = pick.f1 - 1,
                 .DIVQ1 = pick.q1,
                 .RANGE1 = PllRangeCode(ref.ref1)};
    if (best == 0) return visited;
    narrow();
  }
  return visited;
}

void FindPllSettings(uint32_t target, PllSettings* settings) { FindPllSettingsCounted(target, settings); }

}  // namespace zev
