#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zev::utility {

// How long a full DRAM check takes, and the countdown the page shows while it runs.

// Speed of the USB port the adapter is attached to, as the topology walk reports it.
enum class PortSpeed : int { Low = 0, Full = 1, High = 2, Super = 3 };

// Time left as the page counts it (hours, minutes, seconds).
struct DramTimeLeft {
  uint16_t hours = 0;
  uint16_t minutes = 0;
  uint16_t seconds = 0;
  bool operator==(const DramTimeLeft&) const = default;
};

struct DramDurationEstimate {
  // "This operation will take approximately 1 Hour and 30 Minutes. \r\n"; empty when
  // there is no estimate for the speed.
  std::u16string text;
  // Where the countdown starts; none for an unknown speed (the countdown stays as it was).
  std::optional<DramTimeLeft> countdownStart;
};

// The estimate for a full check of `combinations` (1, 3 or 9) runs on a port of
// `speedCode` (a PortSpeed value; low and full speed share one column).
DramDurationEstimate EstimateFullCheck(uint32_t combinations, int speedCode);

// The Yes/No question before a full check: the estimate, then "Do you want to continue?".
std::u16string FullCheckQuestion(const DramDurationEstimate& estimate);

// Any number; the countdown takes it modulo 59 for a random minute count.
using RandomSource = std::function<uint32_t()>;
// A source seeded from the system's entropy.
RandomSource SystemRandomSource();

// One second of the countdown (timer 4099). A second count of 1 becomes 59 and takes a
// minute: minutes other than 0 and 1 go down by one; at 0 or 1 an hour becomes 59
// minutes; with no hours left the minutes become a random 0 to 58, since the estimate
// is only approximate. Other seconds go down by one; a count of 0 (a countdown that
// never got a start) takes a minute like 1 instead of wrapping round.
DramTimeLeft CountDownOneSecond(DramTimeLeft left, const RandomSource& random);

// "Currently verifying memory location %d \r\nApproximate time remaining %d Hr %d Min
// %d Sec(it can change dynamically)".
std::u16string CountdownText(uint32_t location, DramTimeLeft left);

}  // namespace zev::utility
