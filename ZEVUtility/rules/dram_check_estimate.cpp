/*
 * Gives the duration estimate and the one-second countdown of a full DRAM check. EstimateFullCheck
 * picks a text and a start time from a table by combination count and port speed. The page then
 * feeds the start to CountDownOneSecond on each tick and shows CountdownText with the result.
 */
#include "ZEVUtility/rules/dram_check_estimate.h"

#include <memory>
#include <random>

#include "ZEVUtility/rules/format_utf16.h"

namespace zev::utility {
namespace {

struct Estimate {
  std::u16string_view text;
  DramTimeLeft start;
};

// Rows: 1, 3, 9 combinations; columns: low or full, high, super speed.
constexpr Estimate kEstimates[3][3] = {
    {
        {u"This operation will take approximately 1 Hour and 40 Minutes. \r\n", {1, 39, 59}},
        {u"This operation will take approximately 1 Hour and 30 Minutes. \r\n", {1, 29, 59}},
        {u"This operation will take approximately 4 Hours and 15 Minutes. \r\n", {4, 14, 59}},
    },
    {
        {u"This operation will take approximately 4 Hours and 20 Minutes. \r\n", {4, 19, 59}},
        {u"This operation will take approximately 3 Hours and 58 Minutes. \r\n", {3, 58, 59}},
        {u"This operation will take approximately 15 Hours. \r\n", {14, 59, 59}},
    },
    {
        {u"This operation will take approximately 12 Hours and 20 Minutes. \r\n", {12, 19, 59}},
        {u"This operation will take approximately 11 Hours and 40 Minutes. \r\n", {11, 40, 59}},
        {u"This operation will take approximately 40 Hours. \r\n", {39, 59, 59}},
    },
};

// Only 1, 3 and 9 combinations have estimates.
std::optional<int> Row(uint32_t combinations) {
  switch (combinations) {
    case 1: return 0;
    case 3: return 1;
    case 9: return 2;
    default: return std::nullopt;
  }
}

// Low and full speed share the first column; any other code has none.
std::optional<int> Column(int speedCode) {
  switch (speedCode) {
    case static_cast<int>(PortSpeed::Low):
    case static_cast<int>(PortSpeed::Full): return 0;
    case static_cast<int>(PortSpeed::High): return 1;
    case static_cast<int>(PortSpeed::Super): return 2;
    default: return std::nullopt;
  }
}

}  // namespace

DramDurationEstimate EstimateFullCheck(uint32_t combinations, int speedCode) {
  const std::optional<int> row = Row(combinations);
  const std::optional<int> column = Column(speedCode);
  // Either lookup failing gives empty text and no countdown start.
  if (!row || !column) return {};
  const Estimate& estimate = kEstimates[*row][*column];
  return {std::u16string(estimate.text), estimate.start};
}

std::u16string FullCheckQuestion(const DramDurationEstimate& estimate) {
  return estimate.text + u"Do you want to continue?";
}

RandomSource SystemRandomSource() {
  // The engine is held by a shared_ptr, so copies of the returned function draw from one sequence.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine] { return static_cast<uint32_t>((*engine)()); };
}

DramTimeLeft CountDownOneSecond(DramTimeLeft left, const RandomSource& random) {
  // A count of 0 also skips this branch and is handled like 1.
  if (left.seconds > 1) {
    --left.seconds;
    return left;
  }
  left.seconds = 59;
  // {2, 5, 1} gives {2, 4, 59}. At minutes 1 or 0 an hour is taken: {1, 1, 1} gives {0, 59, 59}.
  if (left.minutes != 0 && left.minutes != 1) {
    --left.minutes;
  } else if (left.hours > 0) {
    left.minutes = 59;
    --left.hours;
  } else {
    // With nothing left, modulo 59 gives a random 0 to 58 minutes, so the countdown goes on.
    left.minutes = static_cast<uint16_t>(random() % 59);
  }
  return left;
}

std::u16string CountdownText(uint32_t location, DramTimeLeft left) {
  // location is cast to int to match its %d.
  return FormatUtf16(
      "Currently verifying memory location %d \r\nApproximate time remaining %d Hr %d Min %d Sec(it can change "
      "dynamically)",
      static_cast<int>(location), left.hours, left.minutes, left.seconds);
}

}  // namespace zev::utility
