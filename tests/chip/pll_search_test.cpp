// The library's PLL search prunes what cannot beat the best setting found; its answers
// must be the plain exhaustive search's, setting for setting, for every clock the
// library can ask for: twice each pixel clock an EDID can state (10 kHz steps up to
// 655.35 MHz) or the mode table holds, and two or four times each system clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "device/chip/pll_search.h"
#include "device/core/variant.h"
#include "device/video/display/mode_table.h"
#include "tests/support/plain_pll_search.h"

namespace zev {
namespace {

bool operator==(const PllSettings& a, const PllSettings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Describe(const PllSettings& s) {
  return std::to_string(s.pllOut) + " r0 " + std::to_string(s.DIVR0) + " f0 " + std::to_string(s.DIVF0) + " q0 " +
         std::to_string(s.DIVQ0) + " R0 " + std::to_string(s.RANGE0) + " r1 " + std::to_string(s.DIVR1) + " f1 " +
         std::to_string(s.DIVF1) + " q1 " + std::to_string(s.DIVQ1) + " R1 " + std::to_string(s.RANGE1);
}

// A record the search must overwrite or leave as it is.
constexpr PllSettings kUntouched{7, 7, 7, 7, 7, 7, 7, 7, 7};

PllSettings Pruned(uint32_t target) {
  PllSettings s = kUntouched;
  FindPllSettings(target, &s);
  return s;
}

PllSettings Plain(uint32_t target) {
  PllSettings s = kUntouched;
  testing::PlainPllSearch(target, &s);
  return s;
}

std::vector<uint32_t> ModeTableTargets() {
  std::vector<uint32_t> targets;
  for (Variant variant : {Variant::Library, Variant::Utility}) {
    for (const DmtMode& mode : DmtModeTable(variant)) targets.push_back(2 * mode.dwPixClk);
  }
  return targets;
}

// Against the plain search itself: the mode table, the system clocks (2x on A0, 4x
// otherwise, the supported four and others), and the edges of the output range.
TEST(PllSearch, AgreesWithThePlainSearch) {
  std::vector<uint32_t> targets = ModeTableTargets();
  for (uint32_t sysClk : {62500000u, 100000000u, 133333333u, 166666666u, 50000000u, 83333333u}) {
    targets.push_back(2 * sysClk);
    targets.push_back(4 * sysClk);
  }
  for (uint32_t edge : {0u, 1u, 2734374u, 2734375u, 4999999u, 5000000u, 5468750u, 5468751u, 10937500u,
                        349999999u, 350000000u, 699999999u, 700000000u, 700000001u, 1400000000u, 0xFFFFFFFFu}) {
    targets.push_back(edge);
  }
  for (uint32_t target : targets) {
    const PllSettings plain = Plain(target);
    const PllSettings pruned = Pruned(target);
    EXPECT_TRUE(pruned == plain) << target << ": " << Describe(pruned) << ", plain search " << Describe(plain);
  }
}

// The plain search's answer for any target, from one walk over every candidate: for each
// output frequency the first candidate in loop order that gives it. The plain search
// ends with the first candidate of the smallest error, so its answer is the first-found
// of the outputs just below and just above the target (ties: the one found first),
// stored only when it is closer than the target itself.
class PlainAnswers {
 public:
  PlainAnswers() {
    std::unordered_map<uint32_t, Output> first;
    first.reserve(1 << 20);
    uint64_t order = 0;
    testing::ForEachPllCandidate([&](const testing::PllCandidate& c) {
      first.try_emplace(c.out1, Output{c.out1, order++, c.Settings()});
      return true;
    });
    for (const auto& entry : first) outputs_.push_back(entry.second);
    std::sort(outputs_.begin(), outputs_.end(), [](const Output& a, const Output& b) { return a.hz < b.hz; });
  }

  PllSettings For(uint32_t target) const {
    const auto above = std::lower_bound(outputs_.begin(), outputs_.end(), target,
                                        [](const Output& o, uint32_t hz) { return o.hz < hz; });
    const Output* best = nullptr;
    uint32_t bestErr = target;  // only closer than the target itself counts
    const auto consider = [&](const Output& o) {
      const uint32_t err = o.hz > target ? o.hz - target : target - o.hz;
      if (err < bestErr || (best != nullptr && err == bestErr && o.order < best->order)) {
        best = &o;
        bestErr = err;
      }
    };
    if (above != outputs_.begin()) consider(*(above - 1));
    if (above != outputs_.end()) consider(*above);
    return best != nullptr ? best->settings : kUntouched;
  }

 private:
  struct Output {
    uint32_t hz;
    uint64_t order;
    PllSettings settings;
  };
  std::vector<Output> outputs_;  // by frequency
};

TEST(PllSearch, AgreesWithThePlainSearchForEveryPixelClock) {
  const PlainAnswers plain;
  // The table itself is checked against the plain search where the two could part:
  // exact hits, ties, targets below every output.
  for (uint32_t target : {125000000u, 130000000u, 56644000u, 1000u, 3000000u, 167000000u}) {
    ASSERT_TRUE(plain.For(target) == Plain(target)) << target;
  }
  std::vector<uint32_t> targets = ModeTableTargets();
  for (uint32_t tenKhz = 0; tenKhz <= 0xFFFF; ++tenKhz) targets.push_back(2 * tenKhz * 10000);
  unsigned differences = 0;
  for (uint32_t target : targets) {
    const PllSettings want = plain.For(target);
    const PllSettings got = Pruned(target);
    if (got == want) continue;
    if (++differences <= 10) ADD_FAILURE() << target << ": " << Describe(got) << ", plain search " << Describe(want);
  }
  EXPECT_EQ(differences, 0u);
}

}  // namespace
}  // namespace zev
