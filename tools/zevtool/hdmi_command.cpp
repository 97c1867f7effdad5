// zevtool hdmi on|off: HDMI video with audio, as the utility's Audio page enables it.
#include "ZEVUtility/rules/audio_report.h"
#include "device/video/display/mode_table.h"
#include "tools/zevtool/commands.h"
#include "tools/zevtool/plain_text.h"
#include "tools/zevtool/status_names.h"
#include "zevutil/core/display_api.h"

namespace zev::tool {
namespace {

using utility::AudioList;
using utility::HdmiEnableOutcome;

// Why the enable failed, in the Audio page's terms: the library's enable says only
// that it failed, so the two causes it can tell apart beforehand are looked at first.
HdmiEnableOutcome FailureCause(LibContext& ctx) {
  // The three values are passed to DmtFindMode in the order 1, 0, 2; when the preferred mode
  // cannot be read at all, the table is not searched.
  uint32_t preferred[3] = {};
  if (api::ZEVPreferedResolution(ctx, preferred) != ZEV_SUCCESS) return HdmiEnableOutcome::EdidUnreadable;
  // DmtFindMode returns an index into the variant's mode table; an index at or past the row count
  // means no row matched, e.g. 7 with a 7-row table.
  const uint32_t rows = static_cast<uint32_t>(DmtModeTable(ctx.variant).size());
  if (DmtFindMode(preferred[1], preferred[0], preferred[2], ctx.variant) >= rows) {
    return HdmiEnableOutcome::ModeNotInTable;
  }
  // With the preferred mode readable and found in the table, the failure is put down to the
  // transmitter as the only case left.
  return HdmiEnableOutcome::TransmitterFailed;
}

// One member per audio list, each the text of the entry selected in it, so the JSON shows the
// settings the enable was tried with.
Json SettingsJson(const utility::AudioSelection& selection) {
  Json settings = Json::MakeObject();
  settings.Set("port", PlainText(selection.Entry(AudioList::Port).text));
  settings.Set("source", PlainText(selection.Entry(AudioList::Source).text));
  settings.Set("samplingFrequency", PlainText(selection.Entry(AudioList::SamplingFrequency).text));
  settings.Set("mclk", PlainText(selection.Entry(AudioList::Mclk).text));
  settings.Set("nValue", PlainText(selection.Entry(AudioList::NValue).text));
  settings.Set("suppression", PlainText(selection.Entry(AudioList::Suppression).text));
  return settings;
}

// Each line is trimmed and joined with "; " into one error line; e.g. {"A\r\n", "B"} gives "A; B".
// A line that trims to empty before any text adds no separator.
std::string Joined(const std::vector<std::u16string>& lines) {
  std::string text;
  for (const std::u16string& line : lines) {
    text += (text.empty() ? "" : "; ") + TrimmedLine(PlainText(line));
  }
  return text;
}

}  // namespace

CommandResult RunHdmi(const Invocation& run, ToolEnvironment& env) {
  CommandResult result;
  // On failure OpenAdapter has already filled `result` with the exit code and error, so it is
  // returned unchanged.
  const auto session = OpenAdapter(env, run.device, Variant::Library, true, &result);
  if (!session) return result;
  // Checked after opening and before any call that changes the transmitter, so an interrupt here
  // leaves HDMI as it was.
  if (InterruptRequested()) return Interrupted("HDMI unchanged");
  LibContext& ctx = session->ctx();
  result.data.Set("adapter", session->path());

  if (run.command == Command::kHdmiOff) {
    const ZEV_STATUS status = api::ZEVHdmiPhyDisable(ctx);
    result.data.Set("status", StatusName(status));
    if (status != ZEV_SUCCESS) {
      result.exit = kExitFailed;
      result.error = "the HDMI transmitter could not be disabled";
      return result;
    }
    result.text = "HDMI disabled on " + session->path() + ".\n";
    return result;
  }

  const HdmiAudioSettings settings = run.audio.Settings();
  const ZEV_STATUS status = api::ZEVHdmiPhyEnable(ctx, &settings);
  result.data.Set("status", StatusName(status));
  result.data.Set("settings", SettingsJson(run.audio));
  if (status != ZEV_SUCCESS) {
    result.exit = kExitFailed;
    // FailureCause probes the same context after the failed enable, and its outcome picks which
    // log lines make up the error.
    result.error = Joined(utility::HdmiEnableLog(FailureCause(ctx), run.audio, ctx.dwAudioFsAtSetup));
    return result;
  }
  result.data.Set("audioFsKHz", ctx.dwAudioFsAtSetup);
  // On success only the log's first line is reported, as both the JSON "report" member and the
  // text.
  const std::string report =
      PlainText(utility::HdmiEnableLog(HdmiEnableOutcome::Enabled, run.audio, ctx.dwAudioFsAtSetup).front());
  result.data.Set("report", report);
  result.text = report;
  return result;
}

}  // namespace zev::tool
