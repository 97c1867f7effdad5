// libFuzzer harness for the utility's EDID report: any bytes a monitor (or a file
// given to the command-line tool) may deliver. Besides surviving them, the report must
// stay consistent with itself; a broken invariant stops the run.
// Seeds: data/edid/*.bin
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ZEVUtility/rules/display_operation.h"
#include "ZEVUtility/rules/edid_conformity.h"
#include "ZEVUtility/rules/edid_report.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev::utility;
  const std::span<const uint8_t> edid(data, size);
  const EdidReport report = EdidReportShow(edid);
  (void)EdidConformityText(edid);

  Require(!report.timings.entries.empty());
  if (!report.headerOk) {
    Require(report.edidBox == u" Bad EDID info " && report.timings.entries.size() == 1 && !report.edidMode);
    Require(!TimingEntryMode(report.timings.entries.front(), report));
    return 0;
  }
  Require(report.edidBox.starts_with(report.report + report.rawDump));
  Require(report.logText == report.report);
  Require(report.rawDump.ends_with(std::u16string(72, u'-')));
  // Every entry stands for a mode, and the mode decision takes any of them.
  bool preferredListed = false;
  for (const std::u16string& entry : report.timings.entries) {
    const auto mode = TimingEntryMode(entry, report);
    Require(mode.has_value());
    preferredListed = preferredListed || entry == report.timings.preferredEntry;
    (void)DecideModeApplication(mode, kNoPageMode, *report.edidMode);
  }
  Require(preferredListed);
  return 0;
}
