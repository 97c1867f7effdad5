// The timing list of the Display page: which of the monitor's established and standard
// timings the adapter can drive, and the monitor's preferred mode.
#include "ZEVUtility/rules/edid_timing_list.h"

#include <algorithm>

#include "ZEVUtility/rules/sorted_list.h"
#include "ZEVUtility/rules/format_utf16.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/video/display/mode_table.h"

namespace zev::utility {
namespace {

constexpr uint32_t kEstablishedBytes = 35;  // bit k of byte 35 is row k, of byte 36 row 8 + k
constexpr uint32_t kStandardTimingBytes = 38;

TimingMode ModeOf(const DmtMode& m) { return {m.dwWidth, m.dwHeight, m.dwRefresh}; }

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool InModeTable(const TimingMode& mode) {
  return DmtFindMode(mode.width, mode.height, mode.refresh, Variant::Utility) < kUtilityModeCount;
}

// A mode is listed once, and only when the adapter's utility mode table holds it.
bool Addable(const std::vector<std::u16string>& entries, const TimingMode& mode) {
  const std::u16string prefix = TimingEntryPrefix(mode);
  const bool listed =
      std::any_of(entries.begin(), entries.end(), [&](const std::u16string& e) { return StartsWith(e, prefix); });
  return !listed && InModeTable(mode);
}

// Two bytes of a standard-timing slot: width from the first, aspect ratio (bits 7-6)
// and refresh above 60 Hz (bits 5-0) from the second.
TimingMode StandardTiming(uint8_t b0, uint8_t b1) {
  const uint32_t width = (uint32_t{b0} + 31) * 8;
  uint32_t height = 0;
  switch (b1 >> 6) {
    case 0: height = width / 16 * 10; break;
    case 1: height = width / 4 * 3; break;
    case 2: height = width / 5 * 4; break;
    default: height = width / 16 * 9; break;
  }
  return {width, height, (b1 & 0x3Fu) + 60};
}

void AddEstablishedTimings(const EdidBlock& block, std::vector<std::u16string>& entries) {
  for (uint32_t row = 0; row < kEstablishedTimingCount; ++row) {
    if ((block[kEstablishedBytes + row / 8] >> (row % 8) & 1) == 0) continue;
    const EstablishedTiming& timing = EstablishedTimings[row];
    if (Addable(entries, {timing.width, timing.height, timing.refresh})) entries.push_back(FromWide(timing.name));
  }
}

void AddStandardTimings(const EdidBlock& block, TimingList& list) {
  for (size_t slot = 0; slot < kStandardTimingSlots; ++slot) {
    const uint8_t b0 = block[kStandardTimingBytes + 2 * slot];
    const uint8_t b1 = block[kStandardTimingBytes + 2 * slot + 1];
    if (b0 == 1 || b1 == 1) continue;  // an unused slot
    const TimingMode mode = StandardTiming(b0, b1);
    std::u16string text = FormatUtf16("              %d x %d @ %dHz - VESA STD ", static_cast<int>(mode.width),
                                   static_cast<int>(mode.height), static_cast<int>(mode.refresh));
    if (Addable(list.entries, mode)) list.entries.push_back(text);
    list.standardTimings[slot] = {std::move(text), mode};
  }
}

// The preferred entry replaces the other entry of its mode, if there is one.
void AddPreferredEntry(const DmtMode& preferred, TimingList& list) {
  const TimingMode mode = ModeOf(preferred);
  const std::u16string prefix = TimingEntryPrefix(mode);
  const auto same = std::find_if(list.entries.begin(), list.entries.end(),
                                 [&](const std::u16string& e) { return StartsWith(e, prefix); });
  if (same != list.entries.end()) list.entries.erase(same);
  list.preferredEntry = prefix + u" (Preferred Mode)";
  list.entries.push_back(list.preferredEntry);
}

}  // namespace

std::u16string TimingEntryPrefix(const TimingMode& mode) {
  return FormatUtf16("              %d x %d @ %dHz", static_cast<int>(mode.width), static_cast<int>(mode.height),
                  static_cast<int>(mode.refresh));
}

TimingList BuildTimingList(const EdidBlock& block, const DmtMode& preferred) {
  TimingList list;
  AddEstablishedTimings(block, list.entries);
  AddStandardTimings(block, list);
  AddPreferredEntry(preferred, list);
  std::sort(list.entries.begin(), list.entries.end(), SortedListLess);
  return list;
}

std::optional<TimingMode> TimingEntryMode(std::u16string_view entry, const TimingList& list,
                                          const DmtMode& preferred) {
  if (entry.empty()) return std::nullopt;
  if (entry == list.preferredEntry) return ModeOf(preferred);
  for (const StandardTimingRecord& record : list.standardTimings) {
    if (entry == record.text) return record.mode;
  }
  for (const EstablishedTiming& timing : EstablishedTimings) {
    if (entry == FromWide(timing.name)) return TimingMode{timing.width, timing.height, timing.refresh};
  }
  return std::nullopt;
}

}  // namespace zev::utility
