#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ZEVUtility/rules/edid_timing_list.h"
#include "device/video/display/dmt_mode.h"

namespace zev::utility {

// Everything the Display page shows and logs after reading a monitor's EDID. The
// command-line tool prints `report` and `rawDump` (or `edidBox`).
struct EdidReport {
  bool headerOk = false;  // the block starts with 00 FF FF FF FF FF FF 00
  std::u16string report;  // "Monitor Information:\r\n" ...; empty when the header is wrong
  std::u16string rawDump;  // "\r\nRaw EDID Info: \r\n" ...; empty when the header is wrong
  // What the EDID box shows: report, raw dump and the block's checks
  // (EdidConformityText); " Bad EDID info " when the header is wrong.
  std::u16string edidBox;
  // The operation log's text (module 2): the report without the dump, or
  // "Bad EDID info recieved from Monitor \r\n".
  std::u16string logText;
  // The timing list; with a wrong header its only entry is "None", no preferred entry
  // and no standard timings.
  TimingList timings;
  // The first detailed timing descriptor decoded, the page's new gEdidMode; none when
  // the header is wrong (gEdidMode then stays as it was).
  std::optional<DmtMode> edidMode;
  // The default picture of the preferred size, to select in the picture list; empty
  // when the header is wrong.
  std::u16string_view defaultPicture;
};

inline constexpr std::u16string_view kNoTimingEntry = u"None";

// The report on `edid`, of which the first 128 bytes are the block; fewer than 128
// bytes are treated as a block with a wrong header.
EdidReport EdidReportShow(std::span<const uint8_t> edid);

// The mode a timing-list entry of `report` stands for (TimingEntryMode on its list and
// its decoded preferred mode); none for "None" and for any entry after a wrong header.
std::optional<TimingMode> TimingEntryMode(std::u16string_view entry, const EdidReport& report);

}  // namespace zev::utility
