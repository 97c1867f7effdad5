#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/video/display/dmt_mode.h"
#include "device/video/edid/edid.h"

namespace zev::utility {

// A display mode as the timing list names it.
struct TimingMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t refresh = 0;
  bool operator==(const TimingMode&) const = default;
};

// What one EDID standard-timing slot stood for in the last report.
struct StandardTimingRecord {
  std::u16string text;  // "              %d x %d @ %dHz - VESA STD "; empty for a skipped slot
  TimingMode mode;
};
inline constexpr size_t kStandardTimingSlots = 8;

// The monitor timings the adapter can drive, as the page's timing list holds them.
struct TimingList {
  std::vector<std::u16string> entries;  // in the list's sorted order
  std::u16string preferredEntry;        // the "(Preferred Mode)" entry, always present
  std::array<StandardTimingRecord, kStandardTimingSlots> standardTimings;
};

// Fourteen blanks and "%d x %d @ %dHz": the start every entry of that mode has.
std::u16string TimingEntryPrefix(const TimingMode& mode);

// The list for an EDID block whose first descriptor decodes to `preferred`: the
// established and standard timings that the utility's mode table holds (each mode once),
// and the preferred mode, listed whether or not the table holds it, in place of its
// other entry.
TimingList BuildTimingList(const EdidBlock& block, const DmtMode& preferred);

// The mode an entry of `list` stands for: the preferred entry is `preferred`, else a
// standard timing with that text, else an established timing with that text; none for
// any other text ("None", for example).
std::optional<TimingMode> TimingEntryMode(std::u16string_view entry, const TimingList& list,
                                          const DmtMode& preferred);

}  // namespace zev::utility
