// What the DRAM page shows while a check runs and when it ends.
#include "ZEVUtility/rules/dram_page_texts.h"

#include <gtest/gtest.h>

namespace zev::utility {
namespace {

using F = DramFrequency;
using O = DramOdt;

// Checks the DRAM page's texts against exact strings. DisplayDramOutcome turns a finished check's
// report into a light, a status line, a box text and an optional result line. WithNewestResult
// puts a result line in front of the history. DramProgressFrameAt gives the running animation for
// a tick, and DramDeviceStatusFor gives the connection line. Trailing spaces and "\n\r" endings
// are part of every expected string, so a change to any wording or spacing fails here.
TEST(DramOutcomeDisplay, EachOutcomeHasItsLightStatusBoxAndLine) {
  // Each row is one report with the four texts it must yield; the hardware failure row expects no
  // result line at all, unlike every other outcome here.
  const struct {
    DramCheckReport report;
    IndicatorLight light;
    std::u16string status;
    std::u16string box;
    std::optional<std::u16string> line;
  } cases[] = {
      {{DramOutcome::Stopped, F::Mhz400, O::Off},
       IndicatorLight::Cyan,
       u"Last Operation Status: Aborted ",
       u" Operation Aborted.. ",
       u"Operation Aborted.. \n\r"},
      {{DramOutcome::HardwareFailure, F::Mhz400, O::Off},
       IndicatorLight::Red,
       u"Last Operation Status: Failed ",
       u" Device IO Error, Please check device connection.",
       std::nullopt},
      // Full mode knows the address but no pin: the line ends after the combination.
      {{DramOutcome::Mismatch, F::Mhz667, O::Ohm150, 0x40, -1},
       IndicatorLight::Red,
       u"Last Operation Status: Failed ",
       u"Memory check failed for frequency 667 MHz with ODT 150 ohm\n\r",
       u"Memory check failed for frequency 667 MHz with ODT 150 ohm\n\r"},
      // Address 0 (pin 1) is a known address.
      {{DramOutcome::Mismatch, F::Mhz400, O::Off, 0, 1},
       IndicatorLight::Red,
       u"Last Operation Status: Failed ",
       u"Memory check failed for frequency 400 MHz with ODT Off at address 0. Please Check Pin 1 from ZEV to "
       u"Memory\n\r",
       u"Memory check failed for frequency 400 MHz with ODT Off at address 0. Please Check Pin 1 from ZEV to "
       u"Memory\n\r"},
      {{DramOutcome::Mismatch, F::Mhz533, O::Ohm75, 0x1FFFFF8, 27},
       IndicatorLight::Red,
       u"Last Operation Status: Failed ",
       u"Memory check failed for frequency 533 MHz with ODT 75 ohm at address 1FFFFF8. Please Check Pin 27 from ZEV to "
       u"Memory\n\r",
       u"Memory check failed for frequency 533 MHz with ODT 75 ohm at address 1FFFFF8. Please Check Pin 27 from ZEV to "
       u"Memory\n\r"},
      // A pass names the ODT only when one was chosen.
      {{DramOutcome::Passed, F::Mhz667, O::All},
       IndicatorLight::Green,
       u"Last Operation Status: Passed ",
       u"Memory check completed successfully for frequency 667 MHz\n\r",
       u"Memory check completed successfully for frequency 667 MHz\n\r"},
      {{DramOutcome::Passed, F::All, O::Ohm150},
       IndicatorLight::Green,
       u"Last Operation Status: Passed ",
       u"Memory check completed successfully for frequency 400, 533, 667 MHz with ODT 150 ohm\n\r",
       u"Memory check completed successfully for frequency 400, 533, 667 MHz with ODT 150 ohm\n\r"},
  };
  for (const auto& c : cases) {
    // The trace shows only the outcome's number, and three Mismatch rows and two Passed rows share
    // one, so a failing row is told apart by the strings in the failure message.
    SCOPED_TRACE(static_cast<int>(c.report.outcome));
    const DramOutcomeDisplay shown = DisplayDramOutcome(c.report);
    EXPECT_EQ(shown.light, c.light);
    EXPECT_EQ(shown.status, c.status);
    EXPECT_EQ(shown.box, c.box);
    // The optional is compared whole, so an empty string given where none is expected still fails.
    EXPECT_EQ(shown.resultLine, c.line);
  }
}

TEST(DramOutcomeDisplay, ResultHistoryShowsTheNewestFirst) {
  // Each call puts the new line and one more "\n\r" in front; after the first call the text is
  // "Operation Aborted.. \n\r\n\r " with the starting space kept at the very end.
  std::u16string history = u" ";  // as "Clear Text" leaves it
  history = WithNewestResult(history, u"Operation Aborted.. \n\r");
  history = WithNewestResult(history, u"Memory check completed successfully for frequency 400 MHz\n\r");
  EXPECT_EQ(history,
            u"Memory check completed successfully for frequency 400 MHz\n\r\n\r"
            u"Operation Aborted.. \n\r\n\r ");
}

TEST(DramProgressFrame, SixStepsOfMovingDotsWithYellowAndGreenInTurn) {
  const std::u16string texts[] = {
      u" Memory Check is In Progress...",        u" Memory Check is In Progress  ...",
      u" Memory Check is In Progress    ...",    u" Memory Check is In Progress      ...",
      u" Memory Check is In Progress        ...", u" Memory Check is In Progress           ...",
  };
  // Twelve ticks run the six texts twice: the text repeats every 6 ticks and the light every 2, so
  // tick 7 shows the second text lit green (7 % 6 = 1, 7 % 2 = 1).
  for (unsigned tick = 0; tick < 12; ++tick) {
    SCOPED_TRACE(tick);
    const DramProgressFrame frame = DramProgressFrameAt(tick);
    EXPECT_EQ(frame.text, texts[tick % 6]);
    EXPECT_EQ(frame.light, tick % 2 == 0 ? IndicatorLight::Yellow : IndicatorLight::Green);
  }
  // Step 5 is odd, so it is green; this restates that one case with its own message.
  EXPECT_EQ(DramProgressFrameAt(5).light, IndicatorLight::Green) << "green on the sixth step";
}

TEST(DramDeviceStatus, ConnectedIsGreenDisconnectedRed) {
  EXPECT_EQ(DramDeviceStatusFor(true).text, u"Device Status : Connected");
  EXPECT_EQ(DramDeviceStatusFor(true).light, IndicatorLight::Green);
  EXPECT_EQ(DramDeviceStatusFor(false).text, u"Device Status : Disconnected");
  EXPECT_EQ(DramDeviceStatusFor(false).light, IndicatorLight::Red);
  // Spot checks of the light helpers: the name is lower case, and the colours are 24-bit RGB
  // values.
  EXPECT_EQ(LightName(IndicatorLight::Cyan), u"cyan");
  EXPECT_EQ(LightRgb(IndicatorLight::Yellow), 0xFFFF00u);
  EXPECT_EQ(LightRgb(IndicatorLight::Red), 0xFF0000u);
}

}  // namespace
}  // namespace zev::utility
