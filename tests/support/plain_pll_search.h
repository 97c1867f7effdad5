#pragma once

#include <cstdint>

#include "device/chip/pll_search.h"

namespace zev::testing {

// One two-stage PLL setting: the dividers as the loops count them (from 1; q from 0),
// the divided references and the output.
struct PllCandidate {
  uint32_t r0, f0, q0, r1, f1, q1;
  uint32_t ref0, ref1;
  uint32_t out1;
  PllSettings Settings() const {
    return {.pllOut = out1,
            .DIVR0 = r0 - 1,
            .DIVF0 = f0 - 1,
            .DIVQ0 = q0,
            .RANGE0 = PllRangeCode(ref0),
            .DIVR1 = r1 - 1,
            .DIVF1 = f1 - 1,
            .DIVQ1 = q1,
            .RANGE1 = PllRangeCode(ref1)};
  }
};

// Every setting within the stages' limits, in the plain search's loop order (r0, f0,
// q0, r1, f1, q1); `visit` gets each one and returns false to end the walk.
template <typename Visit>
void ForEachPllCandidate(Visit&& visit) {
  constexpr uint32_t kMinRefHz = 5000000, kMinOutHz = 5000000;
  constexpr uint32_t kMinVcoHz = 350000000, kMaxVcoHz = 700000000;
  constexpr uint32_t kMaxStage0OutHz = 200000000, kMaxStage1OutHz = 700000000;
  PllCandidate c{};
  for (c.r0 = 1; c.r0 <= 32; ++c.r0) {
    c.ref0 = kPllReferenceHz / c.r0;
    if (c.ref0 < kMinRefHz) return;
    for (c.f0 = 1; c.f0 <= 256; ++c.f0) {
      const uint32_t vco0 = c.ref0 * c.f0;
      if (vco0 < kMinVcoHz) continue;
      if (vco0 > kMaxVcoHz) break;
      for (c.q0 = 0; c.q0 <= 6; ++c.q0) {
        const uint32_t out0 = vco0 >> c.q0;
        if (out0 < kMinOutHz) break;
        if (out0 > kMaxStage0OutHz) continue;
        for (c.r1 = 1; c.r1 <= 32; ++c.r1) {
          c.ref1 = out0 / c.r1;
          if (c.ref1 < kMinRefHz) break;
          for (c.f1 = 1; c.f1 <= 256; ++c.f1) {
            const uint32_t vco1 = c.ref1 * c.f1;
            if (vco1 < kMinVcoHz) continue;
            if (vco1 > kMaxVcoHz) break;
            for (c.q1 = 0; c.q1 <= 6; ++c.q1) {
              c.out1 = vco1 >> c.q1;
              if (c.out1 < kMinOutHz) break;
              if (c.out1 > kMaxStage1OutHz) continue;
              if (!visit(static_cast<const PllCandidate&>(c))) return;
            }
          }
        }
      }
    }
  }
}

// The PLL divider search as a plain walk over every setting: the first candidate with
// the smallest error wins, the first exact one ends the walk, and nothing is stored
// unless a candidate comes closer than the target itself. The reference the library's
// pruned search must agree with, setting for setting. Returns the candidates compared.
inline uint64_t PlainPllSearch(uint32_t target, PllSettings* settings) {
  uint64_t visited = 0;
  uint32_t best = target;
  ForEachPllCandidate([&](const PllCandidate& c) {
    ++visited;
    const uint32_t err = c.out1 > target ? c.out1 - target : target - c.out1;
    if (err >= best) return true;
    best = err;
    *settings = c.Settings();
    return err != 0;
  });
  return visited;
}

}  // namespace zev::testing
