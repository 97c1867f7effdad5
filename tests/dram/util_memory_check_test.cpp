/*
 * Checks UtilMemoryCheck against a simulated utility-variant chip. Each test builds a UtilityRig,
 * shapes a MemoryCheckRequest with Quick or Full, and may inject DRAM cell faults, transfer
 * failures, stuck resets or a stalled engine before running the check with a PageRecorder as its
 * progress sink. The recorder keeps every callback it receives. Its StopRequested, reached once
 * per word, is where tests count words, arm faults partway through the check through afterWord, or
 * ask the check to stop. Assertions compare the outcome's result, failing address and pin with the
 * recorded progress, texts and mismatches, and with the register and data-port accesses in the
 * rig's trace.
 */
#include "device/dram/util_memory_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/chip/registers.h"
#include "sim/units/data_port_unit.h"
#include "sim/units/graphics_engine_unit.h"
#include "sim/units/system_unit.h"
#include "tests/support/dram_faults.h"
#include "tests/support/sim_rig.h"

namespace zev {
namespace {

using testing::DataPortAddresses;
using testing::DramFaults;

// What the page would see, and a hook after each word.
class PageRecorder final : public OperationProgress {
 public:
  // Keeps the total the check announces up front; a passed check must end with progress equal to
  // it.
  void Begin(uint64_t total) override { announced = total; }
  // Sums all steps reported; the tests compare this against 10 units spent before memory is
  // touched plus one per word or per step.
  void Advance(uint64_t steps) override { progress += static_cast<uint32_t>(steps); }
  // The per-word hook: words counts the calls, afterWord sees the new count, and the return value
  // ends the check. With stopAfterWords 3, the third call returns true.
  bool StopRequested() override {
    ++words;
    // Runs before the stop answer, so a fault armed at word N hits the transfer of word N+1.
    if (afterWord) afterWord(words);
    return stopAfterWords > 0 && words >= stopAfterWords;
  }
  void Step(std::string_view text) override { texts.emplace_back(text); }
  // Only full mode reports verified addresses; the values are narrowed to 32 bits, which covers
  // the 32 MB range checked.
  void At(uint64_t address) override { locations.push_back(static_cast<uint32_t>(address)); }
  void Warning(std::string_view text) override { errors.emplace_back(text); }
  void Mismatch(const MemoryMismatch& mismatch) override { mismatches.push_back(mismatch); }

  uint64_t announced = 0;
  uint32_t progress = 0;
  int words = 0;
  // Any value of 0 or below disables the stop, because of the > 0 test in StopRequested.
  int stopAfterWords = 0;  // 0: never
  std::function<void(int)> afterWord;
  std::vector<std::string> texts;
  std::vector<uint32_t> locations;
  std::vector<std::string> errors;
  std::vector<MemoryMismatch> mismatches;
};

// Opens the device in the constructor so dev() is ready at once; LiteResets reads the system
// unit's reset counter, which tests compare before and after a check.
struct UtilityRig : testing::SimRig {
  UtilityRig() : SimRig(sim::ChipVariant::SiliconRev1(), 1, Variant::Utility) { Open(); }
  int LiteResets() { return chip().Find<sim::SystemUnit>()->liteResets(); }
};

// Quick-mode request; the defaults give clock index 4 and odt 0. Index 3 with odt 1 yields the 266
// MHz setup checked below, and index 5 is rejected.
MemoryCheckRequest Quick(int32_t freq = 4, uint32_t odt = 0) {
  MemoryCheckRequest request;
  request.freqIndex = freq;
  request.odt = odt;
  return request;
}

// A progressStepBytes of 0 yields no steps at all, so a full check reports only the 10 units it
// spends before touching memory.
MemoryCheckRequest Full(uint32_t progressStepBytes) {
  MemoryCheckRequest request;
  request.fullMode = true;
  request.progressStepBytes = progressStepBytes;
  return request;
}

// Returns the value of the last write to one register; 0xDEADBEEF comes back when the trace holds
// no write, so the compare fails instead of matching a zero.
uint32_t LastWrite(const sim::Trace& trace, uint16_t address) {
  const auto writes = trace.Writes(address, address);
  return writes.empty() ? 0xDEADBEEF : writes.back().second;
}

TEST(UtilMemoryCheck, QuickModeReadsOneWordPerAddressLine) {
  UtilityRig rig;
  PageRecorder page;
  const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), Quick(3, 1), page);
  EXPECT_EQ(outcome.result, MemoryCheckResult::Passed);
  EXPECT_EQ(outcome.failAddress, -1);
  EXPECT_EQ(outcome.failPin, -1);
  // 10 units before memory access plus 24 visited words: address 0, the 22 powers of two from 8 to
  // 0x1000000, and 0x1FFFFF8.
  EXPECT_EQ(page.progress, 2u * 5u + 24u);
  EXPECT_EQ(page.announced, uint64_t{page.progress}) << "a passed check ends where it said it would";

  std::vector<uint32_t> expected{0};
  // Doubling from 8 = 2^3 up to 0x1000000 = 2^24 adds 22 addresses.
  for (uint32_t address = 8; address <= 0x1000000; address <<= 1) expected.push_back(address);
  expected.push_back(0x1FFFFF8);
  EXPECT_EQ(DataPortAddresses(rig.trace()), expected);
  ASSERT_EQ(page.texts.size(), 24u);
  EXPECT_EQ(page.texts.front(), "Memory(from 0x00000000 to 0x0)checked successfully");
  // Index k above 0 holds address 2^(k+2), so index 10 is 2^12 = 0x1000.
  EXPECT_EQ(page.texts[10], "Memory(from 0x00000000 to 0x1000)checked successfully");
  EXPECT_EQ(page.texts.back(), "Memory(from 0x00000000 to 0x1FFFFF8)checked successfully");
  EXPECT_TRUE(page.locations.empty()) << "quick mode keeps no verification location";
  EXPECT_TRUE(page.errors.empty());

  // DDR2-533 with 75 ohm on both sides of the bus.
  EXPECT_NE(rig.Diag().find("*   Set DDR2_CLK to 266Mhz  *"), std::string::npos);
  // Only the masked bits of the control registers are compared below; the timing register must
  // match exactly.
  EXPECT_EQ(LastWrite(rig.trace(), DDR2_TIM0), 0x00020810u);
  EXPECT_EQ(LastWrite(rig.trace(), DDR2_CTRL1) & 0x44, 0x04u);
  EXPECT_EQ(LastWrite(rig.trace(), DDR2PHY_CTL_0) & 0x33, 0x11u);
}

TEST(UtilMemoryCheck, QuickModeMismatchNamesAddressAndPin) {
  const struct {
    uint32_t address;
    int32_t pin;
    uint32_t visitedBefore;
  } cases[] = {{0, 1, 0}, {8, 4, 1}, {0x10000, 17, 14}, {0x1000000, 25, 22}, {0x1FFFFF8, 27, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "bad word 0x" << c.address);
    UtilityRig rig;
    DramFaults(rig).AddBadCell(c.address, 0, 1ull << 56);  // a set bit of the pattern reads 0
    PageRecorder page;
    const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), Quick(), page);
    EXPECT_EQ(outcome.result, MemoryCheckResult::Mismatch);
    EXPECT_EQ(outcome.failAddress, static_cast<int32_t>(c.address));
    EXPECT_EQ(outcome.failPin, c.pin);
    // The wrong word gets neither a progress unit nor a success text, so both stop at its index.
    EXPECT_EQ(page.progress, 10 + c.visitedBefore);
    EXPECT_EQ(page.texts.size(), c.visitedBefore);
  }
}

TEST(UtilMemoryCheck, FullModeMismatchNamesTheAddressOnly) {
  UtilityRig rig;
  // In full mode the check stops at the first wrong word, 0x40.
  DramFaults(rig).AddBadCell(0x40, 1ull << 63, 0);  // a clear bit of the pattern reads 1
  PageRecorder page;
  const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), Full(16), page);
  EXPECT_EQ(outcome.result, MemoryCheckResult::Mismatch);
  EXPECT_EQ(outcome.failAddress, 0x40);
  EXPECT_EQ(outcome.failPin, -1);
  // Eight words verified before the wrong one; 0x40 itself is not reported as verified.
  EXPECT_EQ(page.locations, (std::vector<uint32_t>{0, 8, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38}));
  EXPECT_EQ(page.texts.back(), "Memory(from 0x00000000 to 0x38)checked successfully");
  // With a step every 16 bytes, the eight good words 0..0x38 produce steps at every second
  // address.
  EXPECT_EQ(page.progress, 10u + 4u) << "one step at 0, 0x10, 0x20 and 0x30";
  // 0x2000000 / 16 = 0x200000 steps announced, plus the 10 units spent before memory access.
  EXPECT_EQ(page.announced, 10u + 0x2000000u / 16) << "a step every 16 bytes of the 32 MB";
}

TEST(UtilMemoryCheck, MismatchesAreReportedInOrderUpToTheLimit) {
  // The value every mismatch must expect, i.e. what the check wrote to each word.
  constexpr uint64_t kPattern = 0x0123456789ABCDEF;
  constexpr uint64_t kBit36 = 1ull << 36;  // clear in the pattern
  struct Expected {
    uint32_t address;
    int32_t pin;
  };
  // With a stuck bit every word is wrong. The default limit reports only the first mismatch. A
  // limit of 8 reports eight, and reaching the eighth ends the check before that word counts, so
  // quick progress gains 7. Full(0) has no steps, so its progress stays 10.
  const struct {
    const char* what;
    MemoryCheckRequest request;
    bool stuckBit;         // else one bad word at 0x10000
    int stopAfterWords;    // 0: never
    std::vector<Expected> reported;
    uint32_t progress;
  } cases[] = {
      {"quick, the page's limit", Quick(), true, 0, {{0, 1}}, 10},
      {"quick, limit 8",
       [] { MemoryCheckRequest r = Quick(); r.mismatchLimit = 8; return r; }(),
       true, 0,
       {{0, 1}, {8, 4}, {0x10, 5}, {0x20, 6}, {0x40, 7}, {0x80, 8}, {0x100, 9}, {0x200, 10}},
       10 + 7},
      {"full, limit 8",
       [] { MemoryCheckRequest r = Full(0); r.mismatchLimit = 8; return r; }(),
       true, 0,
       {{0, -1}, {8, -1}, {0x10, -1}, {0x18, -1}, {0x20, -1}, {0x28, -1}, {0x30, -1}, {0x38, -1}},
       10},
      // Fewer wrong words than the limit: every word is still read.
      {"quick, one bad word, limit 8",
       [] { MemoryCheckRequest r = Quick(); r.mismatchLimit = 8; return r; }(),
       false, 0, {{0x10000, 17}}, 10 + 24},
      // A stop after a wrong word keeps the memory reported as faulty.
      {"quick, limit 8, stopped after three words",
       [] { MemoryCheckRequest r = Quick(); r.mismatchLimit = 8; return r; }(),
       true, 3, {{0, 1}, {8, 4}, {0x10, 5}}, 10 + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UtilityRig rig;
    if (c.stuckBit) {
      // Forces bit 36 high on the data bus, so every word reads the pattern with that bit set;
      // ASSERT because the helper reports whether it could stick the bit.
      ASSERT_TRUE(DramFaults(rig).StickDataBit(36, true));
    } else {
      // Forces bit 36 high in one word only, the one at 0x10000, leaving the other 23 correct.
      DramFaults(rig).AddBadCell(0x10000, kBit36, 0);
    }
    PageRecorder page;
    page.stopAfterWords = c.stopAfterWords;
    const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), c.request, page);
    EXPECT_EQ(outcome.result, MemoryCheckResult::Mismatch);
    // Whatever the limit, the outcome names the first mismatch reported.
    EXPECT_EQ(outcome.failAddress, static_cast<int32_t>(c.reported.front().address)) << "the first wrong word";
    EXPECT_EQ(outcome.failPin, c.reported.front().pin);
    EXPECT_EQ(page.progress, c.progress);
    ASSERT_EQ(page.mismatches.size(), c.reported.size());
    for (size_t i = 0; i < c.reported.size(); ++i) {
      SCOPED_TRACE(i);
      const MemoryMismatch& got = page.mismatches[i];
      EXPECT_EQ(got.address, c.reported[i].address);
      EXPECT_EQ(got.pin, c.reported[i].pin);
      EXPECT_EQ(got.expected, kPattern);
      // The stuck bit is clear in the pattern, so each wrong word reads the pattern with bit 36
      // added, and that bit is the whole difference.
      EXPECT_EQ(got.actual, kPattern | kBit36);
      EXPECT_EQ(got.Difference(), kBit36);
    }
  }
}

// Each case stops at the third StopRequested call. Quick counts 3 visited words. Full(16) gets
// steps at 0 and 0x10 only. Full(0) stays at its 10 initial units.
TEST(UtilMemoryCheck, StopEndsTheCheckAfterTheCurrentWord) {
  const struct {
    const char* what;
    MemoryCheckRequest request;
    uint32_t progress;
  } cases[] = {
      {"quick", Quick(), 10 + 3},
      {"full, a step every 16 bytes", Full(16), 10 + 2},  // addresses 0, 8, 0x10
      {"full, no steps", Full(0), 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UtilityRig rig;
    PageRecorder page;
    page.stopAfterWords = 3;
    const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), c.request, page);
    EXPECT_EQ(outcome.result, MemoryCheckResult::Stopped);
    EXPECT_EQ(page.words, 3);
    EXPECT_EQ(page.progress, c.progress);
    // Exactly three data-port reads: the stop is honoured after the current word, not before or
    // later.
    EXPECT_EQ(DataPortAddresses(rig.trace()).size(), 3u);
  }
}

// The fourth word, 0x20, fails all three attempts. The check brings the chip up again, re-reads
// that word, and skips comparing it, so 0x20 gets no success text but still counts for progress.
TEST(UtilMemoryCheck, FailedReadIsRetriedAfterABringUpAndNotCompared) {
  UtilityRig rig;
  PageRecorder page;
  // The next transfer, the start of the fourth word's read, fails on every attempt.
  page.afterWord = [&](int word) {
    // Arms three failures right after the third word's stop check, so they land on the fourth
    // word's read.
    if (word == 3) rig.adapter().faults().failNext = 3;
  };
  const int resetsBefore = rig.LiteResets();
  const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), Quick(), page);
  EXPECT_EQ(outcome.result, MemoryCheckResult::Passed);
  EXPECT_EQ(rig.LiteResets(), resetsBefore + 2) << "the bring-up before the check and the one for the retry";
  EXPECT_EQ(page.texts.size(), 23u) << "the word read after the bring-up is not compared";
  EXPECT_EQ(page.texts[2], "Memory(from 0x00000000 to 0x10)checked successfully");
  EXPECT_EQ(page.texts[3], "Memory(from 0x00000000 to 0x40)checked successfully");
  EXPECT_EQ(page.progress, 34u) << "the word still counts as visited";
}

// After two words the data port never completes, so every read fails. With a working bring-up the
// retry also fails, giving two resets beyond the initial one. With a stuck bring-up only one reset
// is started, and its failure is logged once.
TEST(UtilMemoryCheck, ReadsThatKeepFailingAreAHardwareFailure) {
  const struct {
    const char* what;
    bool bringUpFails;
    int liteResets;         // started after the one before the check
    size_t failedBringUps;  // lines of a bring-up that could not reset the chip
  } cases[] = {
      {"three reads fail", false, 2, 0},
      // The device no longer comes up: going on would report a dead device as passed.
      {"the bring-up for the retry fails", true, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UtilityRig rig;
    PageRecorder page;
    page.afterWord = [&](int word) {
      if (word != 2) return;
      rig.chip().Find<sim::DataPortUnit>()->neverDone = true;
      rig.chip().Find<sim::SystemUnit>()->liteResetStuck = c.bringUpFails;
    };
    const int resetsBefore = rig.LiteResets();
    const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), Quick(), page);
    EXPECT_EQ(outcome.result, MemoryCheckResult::HardwareFailure);
    EXPECT_EQ(outcome.failAddress, -1);
    // No word after the second reaches StopRequested once the reads hang.
    EXPECT_EQ(page.words, 2);
    EXPECT_EQ(rig.LiteResets(), resetsBefore + 1 + c.liteResets);
    size_t failed = 0;
    // Counts each occurrence of the failure text by restarting the search one past the last hit.
    for (size_t at = 0; (at = rig.Diag().find("failed calling ZEVLRST", at)) != std::string::npos; ++at) ++failed;
    EXPECT_EQ(failed, c.failedBringUps);
  }
}

// Both cases must fail before any bulk transfer or data-port read: one through a lite reset that
// never finishes, one through clock index 5.
TEST(UtilMemoryCheck, FailedBringUpOrInvalidClockStopsBeforeAnyMemoryAccess) {
  for (bool invalidClock : {false, true}) {
    SCOPED_TRACE(invalidClock ? "clock index 5" : "lite reset stuck");
    UtilityRig rig;
    if (!invalidClock) rig.chip().Find<sim::SystemUnit>()->liteResetStuck = true;
    PageRecorder page;
    const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), Quick(invalidClock ? 5 : 4), page);
    EXPECT_EQ(outcome.result, MemoryCheckResult::HardwareFailure);
    EXPECT_EQ(page.progress, 0u);
    EXPECT_EQ(rig.trace().Counters().bulkTransfers, 0u);
    EXPECT_TRUE(DataPortAddresses(rig.trace()).empty());
  }
}

// The injected fill returns scripted results first, then the real DramBulkFill. A passing check
// calls the fill twice, so one failure makes three calls. A transfer problem is retried after a
// bring-up; a missing buffer is retried without one. The mixed row takes three calls, so a
// no-buffer retry does not use up the retry for a transfer problem.
TEST(UtilMemoryCheck, FillIsRetriedOnceAfterATransferProblem) {
  struct Case {
    const char* what;
    std::vector<uint32_t> firstFills;  // scripted results before the fills work
    MemoryCheckResult result;
    int fills;    // calls of the fill routine
    int bringUps;  // beyond the one before the check
  };
  const Case cases[] = {
      {"transfer problem once", {kDramBulkDeviceError}, MemoryCheckResult::Passed, 3, 1},
      {"no buffer once", {kDramBulkNoPacket}, MemoryCheckResult::Passed, 3, 0},
      // A fill that still fails leaves memory that does not hold the pattern.
      {"transfer problem twice",
       {kDramBulkDeviceError, kDramBulkDeviceError},
       MemoryCheckResult::HardwareFailure,
       2,
       1},
      {"no buffer twice", {kDramBulkNoPacket, kDramBulkNoPacket}, MemoryCheckResult::HardwareFailure, 2, 0},
      {"no buffer, then a transfer problem twice",
       {kDramBulkNoPacket, kDramBulkDeviceError, kDramBulkDeviceError},
       MemoryCheckResult::HardwareFailure,
       3,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UtilityRig rig;
    PageRecorder page;
    MemoryCheckRequest request = Quick();
    int fills = 0;
    request.fill = [&](UsbDevice* d, uint32_t lo, uint32_t hi, uint32_t start, uint32_t end, bool* stalled) {
      const size_t call = static_cast<size_t>(fills++);
      // Calls past the scripted list fall through to the real fill with the same arguments.
      return call < c.firstFills.size() ? c.firstFills[call] : DramBulkFill(d, lo, hi, start, end, stalled);
    };
    const int resetsBefore = rig.LiteResets();
    const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), request, page);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(fills, c.fills);
    EXPECT_EQ(rig.LiteResets(), resetsBefore + 1 + c.bringUps);
    // A fill that ends in failure stops the check before any word is read or progress reported.
    if (c.result == MemoryCheckResult::HardwareFailure) {
      EXPECT_TRUE(DataPortAddresses(rig.trace()).empty());
      EXPECT_EQ(page.progress, 0u);
    }
  }
}

// A stalled graphics engine fails the check after two bulk transfers, and the warning is raised
// once per transfer; the text must match exactly, spelling included.
TEST(UtilMemoryCheck, StalledEngineIsShownEachTime) {
  UtilityRig rig;
  rig.chip().Find<sim::GraphicsEngineUnit>()->stall = true;
  PageRecorder page;
  const MemoryCheckOutcome outcome = UtilMemoryCheck(rig.dev(), Quick(), page);
  EXPECT_EQ(outcome.result, MemoryCheckResult::HardwareFailure);
  EXPECT_EQ(page.errors, std::vector<std::string>(2, "Graphics Enginge Stalled after writing data to the device"));
  EXPECT_EQ(rig.trace().Counters().bulkTransfers, 2u);
}

}  // namespace
}  // namespace zev
