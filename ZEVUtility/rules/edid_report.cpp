// The Display page's EDID report: the texts for its EDID box and the operation log,
// the timing list, the monitor's preferred mode and the picture that suits it.
#include "ZEVUtility/rules/edid_report.h"

#include <algorithm>

#include "ZEVUtility/rules/edid_conformity.h"
#include "ZEVUtility/rules/edid_report_text.h"
#include "ZEVUtility/rules/picture_list.h"

namespace zev::utility {
namespace {

constexpr std::array<uint8_t, 8> kEdidHeader{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// Leaves headerOk false and report, raw dump, edidMode and defaultPicture empty, so the bad-header
// case shows through these defaults; the timing list holds only the None entry.
EdidReport BadEdidReport() {
  EdidReport result;
  result.edidBox = u" Bad EDID info ";
  result.logText = u"Bad EDID info recieved from Monitor \r\n";
  result.timings.entries = {std::u16string(kNoTimingEntry)};
  return result;
}

}  // namespace

EdidReport EdidReportShow(std::span<const uint8_t> edid) {
  // The size test comes first, so the header comparison and the copy below read only within the
  // span.
  if (edid.size() < kEdidBlockSize || !std::equal(kEdidHeader.begin(), kEdidHeader.end(), edid.begin())) {
    return BadEdidReport();
  }
  EdidBlock block;
  std::copy_n(edid.begin(), kEdidBlockSize, block.begin());
  // The mode decoded from the descriptor at kEdidPreferredTimingOffset feeds the report lines, the
  // timing list and the default picture alike.
  const DmtMode preferred = EdidDecodeDetailedTiming(
      std::span<const uint8_t, kEdidDescriptorSize>(block.data() + kEdidPreferredTimingOffset, kEdidDescriptorSize));

  EdidReport result;
  result.headerOk = true;
  result.edidMode = preferred;
  result.report = EdidReportLines(block, preferred);
  result.rawDump = EdidRawDump(block);
  // The conformity checks get the original span, while the log text keeps only the report lines.
  result.edidBox = result.report + result.rawDump + EdidConformityText(edid);
  result.logText = result.report;
  result.timings = BuildTimingList(block, preferred);
  result.defaultPicture = DefaultPictureFor(preferred.dwWidth, preferred.dwHeight);
  return result;
}

std::optional<TimingMode> TimingEntryMode(std::u16string_view entry, const EdidReport& report) {
  // Without a decoded mode, as after a bad header, every entry, None included, yields none.
  if (!report.edidMode) return std::nullopt;
  return TimingEntryMode(entry, report.timings, *report.edidMode);
}

}  // namespace zev::utility
