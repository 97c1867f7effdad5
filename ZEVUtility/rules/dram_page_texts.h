#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ZEVUtility/rules/dram_check_sequence.h"
#include "ZEVUtility/rules/indicator_light.h"

namespace zev::utility {

// What the DRAM page shows: its status line, the progress animation, the outcome of a
// check and the device state.

// The "last outcome" status line before any check and while one runs.
inline constexpr std::u16string_view kDramStatusIdle = u"Last Operation Status: N/A";
inline constexpr std::u16string_view kDramStatusRunning = u"Last Operation Status: Processing ";

// One step of the running-check animation (every 100 ms).
struct DramProgressFrame {
  std::u16string text;  // " Memory Check is In Progress" and dots moving right
  IndicatorLight light;  // yellow and green in turn
};
// Step `tick` (0 for the first step after Start) of the six-step cycle.
DramProgressFrame DramProgressFrameAt(unsigned tick);

// What the page shows when a check ends.
struct DramOutcomeDisplay {
  IndicatorLight light;
  std::u16string status;  // the "Last Operation Status: ..." line
  std::u16string box;     // the information box
  // The line logged and added to the result history, ending "\n\r"; none for a
  // hardware failure.
  std::optional<std::u16string> resultLine;
};
DramOutcomeDisplay DisplayDramOutcome(const DramCheckReport& report);

// The result history with `resultLine` added in front (newest first).
std::u16string WithNewestResult(std::u16string_view history, std::u16string_view resultLine);

// The device light and text: "Device Status : Connected" (green) or
// "Device Status : Disconnected" (red).
struct DramDeviceStatus {
  IndicatorLight light;
  std::u16string_view text;
};
DramDeviceStatus DramDeviceStatusFor(bool connected);

}  // namespace zev::utility
