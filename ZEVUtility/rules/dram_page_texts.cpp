/*
 * Builds the DRAM page's texts and lights from a check report: the animated progress line, the
 * status, information-box and history lines for each outcome, and the device-status pair.
 * CheckedCombination supplies the frequency-and-ODT phrase that the failed and passed lines share,
 * and MismatchLine extends it with the failing address and pin. Result lines end in kLineEnd, and
 * WithNewestResult stacks them newest first.
 */
#include "ZEVUtility/rules/dram_page_texts.h"

#include "ZEVUtility/rules/format_utf16.h"

namespace zev::utility {
namespace {

constexpr std::u16string_view kLineEnd = u"\n\r";

// "Memory check ... for frequency 533 MHz with ODT 75 ohm": the ODT is named only when
// one was chosen.
std::u16string CheckedCombination(std::u16string_view start, const DramCheckReport& report) {
  std::u16string line(start);
  line += DramFrequencyLabel(report.frequency);
  // DramOdt::All means no single ODT was chosen, so the phrase stops at the frequency.
  if (report.odt != DramOdt::All) {
    line += u" with ";
    line += DramOdtLabel(report.odt);
  }
  return line;
}

std::u16string MismatchLine(const DramCheckReport& report) {
  std::u16string line = CheckedCombination(u"Memory check failed for frequency ", report);
  // Address and pin are added only when both are known; either one at -1 leaves just the frequency
  // phrase.
  if (report.failAddress != -1 && report.failPin != -1) {
    line += FormatUtf16(" at address %X. Please Check Pin %ld from ZEV to Memory",
                        static_cast<unsigned>(report.failAddress), static_cast<long>(report.failPin));
  }
  return line += kLineEnd;
}

}  // namespace

DramProgressFrame DramProgressFrameAt(unsigned tick) {
  static constexpr std::u16string_view kDots[] = {u"...",        u"  ...",       u"    ...",
                                                  u"      ...", u"        ...", u"           ..."};
  // Six frames cycle, with yellow on even steps and green on odd ones, so tick 7 gives step 1: the
  // dots two blanks in and a green light.
  const unsigned step = tick % 6;
  return {std::u16string(u" Memory Check is In Progress") += kDots[step],
          step % 2 == 0 ? IndicatorLight::Yellow : IndicatorLight::Green};
}

DramOutcomeDisplay DisplayDramOutcome(const DramCheckReport& report) {
  switch (report.outcome) {
    case DramOutcome::Stopped:
      return {IndicatorLight::Cyan, u"Last Operation Status: Aborted ", u" Operation Aborted.. ",
              u"Operation Aborted.. \n\r"};
    case DramOutcome::Mismatch: {
      std::u16string line = MismatchLine(report);
      return {IndicatorLight::Red, u"Last Operation Status: Failed ", line, line};
    }
    case DramOutcome::Passed: {
      std::u16string line = CheckedCombination(u"Memory check completed successfully for frequency ", report);
      line += kLineEnd;
      return {IndicatorLight::Green, u"Last Operation Status: Passed ", line, line};
    }
    // A hardware failure, like any outcome not named above, falls through to the device-IO text
    // with no result line.
    case DramOutcome::HardwareFailure: break;
  }
  return {IndicatorLight::Red, u"Last Operation Status: Failed ", u" Device IO Error, Please check device connection.",
          std::nullopt};
}

std::u16string WithNewestResult(std::u16string_view history, std::u16string_view resultLine) {
  std::u16string text(resultLine);
  text += kLineEnd;
  text += history;
  return text;
}

DramDeviceStatus DramDeviceStatusFor(bool connected) {
  if (connected) return {IndicatorLight::Green, u"Device Status : Connected"};
  return {IndicatorLight::Red, u"Device Status : Disconnected"};
}

}  // namespace zev::utility
