/*
 * Builds the Audio page's log text: the settings report after a successful HDMI enable, the
 * failure lines otherwise, and the one-shot Fs status message. The report shows the list texts the
 * user chose, while the suppression line tests the numeric setting.
 */
#include "ZEVUtility/rules/audio_report.h"

#include "ZEVUtility/rules/format_utf16.h"
#include "ZEVUtility/rules/utf16.h"

namespace zev::utility {
namespace {

constexpr char16_t kRule[] = u"-----------------------------------------------\n";
constexpr char16_t kFailed[] = u"Failed to enable HDMI... \n";
constexpr char kNothingToReport[] = " ";

std::u16string Line(std::u16string_view start, const AudioSelection& selection, AudioList list) {
  std::u16string line(start);
  line += selection.Entry(list).text;
  return line += u"\n";
}

// F = 44 keeps the line as the program has always written it, without the opening bracket.
std::u16string AudioFsLine(const AudioSelection& selection, uint32_t fsAtSetup) {
  // The choice text is converted to UTF-8 to feed FormatUtf16's %s; e.g. "Force 48 kHz" with
  // fsAtSetup 48 gives "AudioFS : Force 48 kHz (48 kHz)".
  const std::string choice = ToUtf8(selection.Entry(AudioList::SamplingFrequency).text);
  if (fsAtSetup == 44) return FormatUtf16("AudioFS : %s 44.1 kHz)\n", choice.c_str());
  return FormatUtf16("AudioFS : %s (%d kHz)\n", choice.c_str(), static_cast<int>(fsAtSetup));
}

}  // namespace

std::u16string AudioSettingsReport(const AudioSelection& selection, uint32_t fsAtSetup) {
  std::u16string report = u"HDMI Audio enabled successfully \n";
  report += u"Settings applied to HDMI are:\n";
  report += kRule;
  report += u"HDMI Port Type : DC_PORT_HDMI_AV \n";
  report += Line(u"HDMI Audio : ", selection, AudioList::Source);
  report += AudioFsLine(selection, fsAtSetup);
  report += Line(u"MCLK : ", selection, AudioList::Mclk);
  report += Line(u"N_SVAL : ", selection, AudioList::NValue);
  // The suppression list values are 0 and 1, so only the "Enable Suppression" entry gives the
  // Enable line.
  report += selection.Settings().bSuppression == 1 ? u"Suppression : Enable\n" : u"Suppression : Disable\n";
  report += kRule;
  return report += u"\n";
}

std::vector<std::u16string> HdmiEnableLog(HdmiEnableOutcome outcome, const AudioSelection& selection,
                                          uint32_t fsAtSetup) {
  // Each failure returns its reason and then kFailed, except the second EDID failure, which
  // returns kFailed alone; Enabled leaves the switch and gets the report.
  switch (outcome) {
    case HdmiEnableOutcome::EdidUnreadable: return {u"Failed to read EDID...", kFailed};
    case HdmiEnableOutcome::SecondEdidUnreadable: return {kFailed};
    case HdmiEnableOutcome::ModeNotInTable:
      return {u" Mode not found in DMT table, Can not initialize HDMI ", kFailed};
    case HdmiEnableOutcome::TransmitterFailed: return {u"ZEVHdmiPhyEnable API failed to init HDMI ", kFailed};
    case HdmiEnableOutcome::Enabled: break;
  }
  return {AudioSettingsReport(selection, fsAtSetup)};
}

bool StartsFsTracking(HdmiEnableOutcome outcome) {
  return outcome != HdmiEnableOutcome::EdidUnreadable && outcome != HdmiEnableOutcome::SecondEdidUnreadable;
}

std::optional<std::u16string> TakeFsStatus(std::string& fsStatus) {
  // An empty or single-space status means nothing to log; once the text is taken the status is
  // reset to the space, so the same text is reported only once.
  if (fsStatus.empty() || fsStatus == kNothingToReport) return std::nullopt;
  std::u16string text = FromUtf8(fsStatus);
  fsStatus = kNothingToReport;
  return text;
}

}  // namespace zev::utility
