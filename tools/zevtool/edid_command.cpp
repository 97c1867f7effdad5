// zevtool edid [--raw]: the monitor's EDID as the utility's Display page reports it.
#include <cstdio>

#include "ZEVUtility/rules/edid_report.h"
#include "device/video/edid/edid.h"
#include "tools/zevtool/commands.h"
#include "tools/zevtool/plain_text.h"

namespace zev::tool {
namespace {

// Two lowercase hex digits per byte, with no separators; bytes 00 FF give "00ff". `two` holds the
// two digits and the terminator.
std::string HexBytes(const EdidBlock& block) {
  std::string hex;
  for (uint8_t byte : block) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

// An entry of the timing list without the fourteen blanks that lead it.
std::string TimingText(const std::u16string& entry) {
  // Any number of leading spaces is removed and the rest is kept as is. An entry made only of
  // spaces gives an empty string.
  const std::string text = PlainText(entry);
  const size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

CommandResult RunEdid(const Invocation& run, ToolEnvironment& env) {
  CommandResult result;
  const auto session = OpenAdapter(env, run.device, Variant::Library, true, &result);
  if (!session) return result;
  if (InterruptRequested()) return Interrupted("");

  EdidBlock block{};
  uint32_t bus = 0;
  // A nonzero return means no block was read. The failure still names the adapter in its document.
  if (EdidRead(session->ctx(), &block, &bus) != 0) {
    result = Failure(kExitFailed, "no monitor answered on either DDC bus: the EDID could not be read");
    result.data.Set("adapter", session->path());
    return result;
  }
  result.data.Set("adapter", session->path());
  // This is set before the --raw branch, so a --json run with --raw still carries the block:
  // EmitResult writes rawOutput only without --json.
  result.data.Set("edid", HexBytes(block));
  if (run.raw) {
    // The block as read, for edid-decode; whether it makes sense is edid-decode's to say.
    result.rawOutput.assign(block.begin(), block.end());
    return result;
  }
  const utility::EdidReport report = utility::EdidReportShow(block);
  // A bad header fails with the report's log text as the one-line error, while "edid" already
  // holds the bytes that were read.
  if (!report.headerOk) {
    result.exit = kExitFailed;
    result.error = TrimmedLine(PlainText(report.logText));
    return result;
  }
  Json timings{Json::Array{}};
  std::string timingLines = "\nTimings the adapter can drive:\n";
  for (const std::u16string& entry : report.timings.entries) {
    timings.Push(TimingText(entry));
    timingLines += "  " + TimingText(entry) + "\n";
  }
  result.data.Set("report", PlainText(report.report));
  result.data.Set("rawDump", PlainText(report.rawDump));
  result.data.Set("timings", timings);
  result.data.Set("preferredEntry", TimingText(report.timings.preferredEntry));
  // "preferredMode" is present only when the report decoded a mode from the block.
  if (report.edidMode) {
    result.data.Set("preferredMode", Json::MakeObject({{"width", report.edidMode->dwWidth},
                                                       {"height", report.edidMode->dwHeight},
                                                       {"refresh", report.edidMode->dwRefresh}}));
  }
  // The person-readable text is the report, then the raw dump, a blank line, and the timing list.
  result.text = PlainText(report.report) + PlainText(report.rawDump) + "\n" + timingLines;
  return result;
}

}  // namespace zev::tool
