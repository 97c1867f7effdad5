// How long a full DRAM check is said to take, and its countdown.
#include "ZEVUtility/rules/dram_check_estimate.h"

#include <gtest/gtest.h>

namespace zev::utility {
namespace {

// A random source that must not be asked.
uint32_t NoRandom() {
  // Passed where the countdown must not draw a random minute. ADD_FAILURE marks the test failed
  // without stopping it, and the 0 lets the call still return.
  ADD_FAILURE() << "random minute drawn with hours left";
  return 0;
}

// The times do not scale linearly with combinations, for example High gives 1h30 for one and 11h40
// for nine. A time of whole hours drops the minutes part, and one hour is singular. Most
// countdowns start one second below the stated time (1 Hour 30 gives 1:29:59), but the High cases
// at 3 and 9 combinations start at 3:58:59 and 11:40:59.
TEST(DramDurationEstimate, ByCombinationsAndPortSpeed) {
  const struct {
    uint32_t combinations;
    PortSpeed speed;
    std::u16string text;
    DramTimeLeft start;
  } cases[] = {
      {1, PortSpeed::High, u"This operation will take approximately 1 Hour and 30 Minutes. \r\n", {1, 29, 59}},
      {1, PortSpeed::Super, u"This operation will take approximately 4 Hours and 15 Minutes. \r\n", {4, 14, 59}},
      {1, PortSpeed::Low, u"This operation will take approximately 1 Hour and 40 Minutes. \r\n", {1, 39, 59}},
      {1, PortSpeed::Full, u"This operation will take approximately 1 Hour and 40 Minutes. \r\n", {1, 39, 59}},
      {3, PortSpeed::Full, u"This operation will take approximately 4 Hours and 20 Minutes. \r\n", {4, 19, 59}},
      {3, PortSpeed::High, u"This operation will take approximately 3 Hours and 58 Minutes. \r\n", {3, 58, 59}},
      {3, PortSpeed::Super, u"This operation will take approximately 15 Hours. \r\n", {14, 59, 59}},
      {9, PortSpeed::Low, u"This operation will take approximately 12 Hours and 20 Minutes. \r\n", {12, 19, 59}},
      {9, PortSpeed::High, u"This operation will take approximately 11 Hours and 40 Minutes. \r\n", {11, 40, 59}},
      {9, PortSpeed::Super, u"This operation will take approximately 40 Hours. \r\n", {39, 59, 59}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.combinations << " at speed " << static_cast<int>(c.speed));
    // The speed is passed as a plain int, so values outside PortSpeed can reach EstimateFullCheck
    // too.
    const DramDurationEstimate estimate = EstimateFullCheck(c.combinations, static_cast<int>(c.speed));
    EXPECT_EQ(estimate.text, c.text);
    EXPECT_EQ(estimate.countdownStart, c.start);
  }
  // The question is the estimate's text with "Do you want to continue?" appended directly after
  // its line break.
  EXPECT_EQ(FullCheckQuestion(EstimateFullCheck(1, static_cast<int>(PortSpeed::High))),
            u"This operation will take approximately 1 Hour and 30 Minutes. \r\nDo you want to continue?");
}

// For speeds -1, 4 and 5 the text is empty and countdownStart holds no value, so the question
// shrinks to its last sentence.
TEST(DramDurationEstimate, UnknownSpeedHasNoTextAndKeepsTheCountdown) {
  for (int speed : {-1, 4, 5}) {
    const DramDurationEstimate estimate = EstimateFullCheck(9, speed);
    EXPECT_TRUE(estimate.text.empty()) << speed;
    EXPECT_FALSE(estimate.countdownStart) << speed;
    EXPECT_EQ(FullCheckQuestion(estimate), u"Do you want to continue?");
  }
}

// A second above 1 just decrements. At second 1 a minute is taken and seconds go to 59. If the
// minute is then 1 or 0, an hour is taken instead and minutes become 59, for example 1:01:01
// becomes 0:59:59.
TEST(DramCountdown, TakesAMinuteAtOneSecondAndAnHourAtMinuteZeroOrOne) {
  const struct {
    DramTimeLeft before, after;
  } cases[] = {
      {{1, 29, 59}, {1, 29, 58}},
      {{1, 29, 2}, {1, 29, 1}},
      {{1, 29, 1}, {1, 28, 59}},
      {{1, 2, 1}, {1, 1, 59}},
      {{1, 1, 1}, {0, 59, 59}},  // minute 1 counts as none left
      {{2, 0, 1}, {1, 59, 59}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.before.hours << ":" << c.before.minutes << ":" << c.before.seconds);
    // NoRandom fails the test if called, so with hours left no random minute is ever drawn.
    EXPECT_EQ(CountDownOneSecond(c.before, NoRandom), c.after);
  }
}

// With no hours left, minutes become the random value modulo 59 and seconds become 59. For example
// 100 gives 41, 59 gives 0 and 0xFFFFFFFF gives 50. This holds even from 0:00:00, where hours stay
// 0.
TEST(DramCountdown, WithNoHoursLeftTheMinutesBecomeRandom) {
  const struct {
    DramTimeLeft before;
    uint32_t random;
    uint16_t minutes;
  } cases[] = {
      {{0, 1, 1}, 100, 41},
      {{0, 0, 1}, 58, 58},
      {{0, 1, 1}, 59, 0},
      {{0, 0, 1}, 0xFFFFFFFF, 50},
      {{0, 0, 0}, 7, 7},  // a countdown that never got a start does not wrap round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    // The lambda hands back the case's fixed value as the random draw.
    const DramTimeLeft after = CountDownOneSecond(c.before, [&] { return c.random; });
    EXPECT_EQ(after, (DramTimeLeft{0, c.minutes, 59}));
  }
}

// The location is printed in decimal, followed by hours, minutes and seconds.
TEST(DramCountdown, TextShowsLocationAndTimeLeft) {
  EXPECT_EQ(CountdownText(4096, {1, 29, 59}),
            u"Currently verifying memory location 4096 \r\nApproximate time remaining 1 Hr 29 Min 59 Sec(it can change "
            u"dynamically)");
}

}  // namespace
}  // namespace zev::utility
