#pragma once

#include <string>

#include "device/video/display/dmt_mode.h"
#include "device/video/edid/edid.h"

namespace zev::utility {

// The report's lines from "Monitor Information:" on, each ending in CR LF; the
// "Preferred Mode" line (shown when byte 24 says the first descriptor is preferred)
// names `preferred`.
std::u16string EdidReportLines(const EdidBlock& block, const DmtMode& preferred);

// "\r\nRaw EDID Info: \r\n", a rule of 72 dashes, the 128 bytes in rows labelled 000| to
// 070| (the dump ends with the label 080|), then CR LF and the rule again.
std::u16string EdidRawDump(const EdidBlock& block);

}  // namespace zev::utility
