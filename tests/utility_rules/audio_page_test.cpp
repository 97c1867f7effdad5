// The Audio page's choices, the settings they make and what the page logs.
#include "ZEVUtility/rules/audio_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEVUtility/rules/audio_settings.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/video/hdmi/hdmi_audio.h"
#include "device/video/hdmi/hdmi_phy.h"
#include "tests/video/hdmi_test_rig.h"

namespace zev::utility {
namespace {

// Selects the entry of `list` that reads `text` exactly, as the user picks it.
AudioSelection Choose(std::initializer_list<std::pair<AudioList, std::u16string_view>> choices) {
  // A default-constructed selection holds the page's initial choices, and each pair changes only
  // its own list, so lists not named keep those defaults.
  AudioSelection selection;
  for (const auto& [list, text] : choices) {
    const AudioListControl& control = AudioListControlOf(list);
    // Linear search for an exact text match. With no match the index ends at entries.size(), one
    // past the last entry, which Select is expected to refuse.
    size_t index = 0;
    while (index < control.entries.size() && control.entries[index].text != text) ++index;
    // The failure message names the missing text in UTF-8 so gtest can print it.
    EXPECT_TRUE(selection.Select(list, index)) << "no entry " << ToUtf8(text);
  }
  return selection;
}

// The defaults give source 1, Fs mode 1, MCLK 2, N value 0, suppression 0 and port 5, the same
// codes the per-entry table gives for AUDIO_I2S0, Force 48 kHz, 256 * Fs, Default, Disable
// Suppression and DC_PORT_HDMI_AV.
TEST(AudioSelection, InitialChoicesMakeI2s0Forced48kHz) {
  const AudioSelection selection;
  const HdmiAudioSettings settings = selection.Settings();
  EXPECT_EQ(settings.bAudioSource, 1);
  EXPECT_EQ(settings.bFsMode, 1);
  EXPECT_EQ(settings.bMclk, 2);
  EXPECT_EQ(settings.bNSval, 0);
  EXPECT_EQ(settings.bSuppression, 0);
  EXPECT_EQ(settings.dwPort, 5u);
  // The frequency is a separate argument: 48 appears in the parentheses after the chosen AudioFS
  // text. The Suppression line shows only "Disable" or "Enable", not the full entry text.
  EXPECT_EQ(AudioSettingsReport(selection, 48),
            u"HDMI Audio enabled successfully \n"
            u"Settings applied to HDMI are:\n"
            u"-----------------------------------------------\n"
            u"HDMI Port Type : DC_PORT_HDMI_AV \n"
            u"HDMI Audio : AUDIO_I2S0\n"
            u"AudioFS : Force 48 kHz (48 kHz)\n"
            u"MCLK : 256 * Fs\n"
            u"N_SVAL : Default\n"
            u"Suppression : Disable\n"
            u"-----------------------------------------------\n\n");
}

// Each case picks one entry alone. The codes do not follow list order, for example 192 * Fs gives
// 8 while 384 * Fs gives 3.
TEST(AudioSelection, EachEntryPutsItsValueIntoTheSettings) {
  using L = AudioList;
  const struct {
    AudioList list;
    std::u16string_view text;
    uint32_t value;
  } cases[] = {
      {L::Source, u"AUDIO_I2S0", 1},       {L::Source, u"AUDIO_I2S1", 2},         {L::Source, u"AUDIO_SPDIF", 0},
      {L::SamplingFrequency, u"Auto Detect", 0}, {L::SamplingFrequency, u"Force 44.1 kHz", 2},
      {L::SamplingFrequency, u"Force 48 kHz", 1},
      {L::Mclk, u"256 * Fs", 2},           {L::Mclk, u"128 * Fs", 1},             {L::Mclk, u"192 * Fs", 8},
      {L::Mclk, u"384 * Fs", 3},           {L::Mclk, u"512 * Fs", 4},             {L::Mclk, u"768 * Fs", 5},
      {L::Mclk, u"1024* Fs", 6},           {L::Mclk, u"1152* Fs", 7},
      {L::NValue, u"Default", 0},          {L::NValue, u"44.1 kHz", 1},           {L::NValue, u"48 kHz", 2},
      {L::Suppression, u"Disable Suppression", 0}, {L::Suppression, u"Enable Suppression", 1},
      {L::Port, u"DC_PORT_HDMI_AV", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    // Choose is given a single pair, so every other field keeps its default and only the indexed
    // field is under test.
    const HdmiAudioSettings s = Choose({{c.list, c.text}}).Settings();
    // The index below relies on AudioList's underlying values running Port, Source,
    // SamplingFrequency, Mclk, NValue, Suppression from 0. The byte-sized fields widen to uint32_t
    // here.
    const uint32_t fields[] = {s.dwPort, s.bAudioSource, s.bFsMode, s.bMclk, s.bNSval, s.bSuppression};
    EXPECT_EQ(fields[static_cast<size_t>(c.list)], c.value);
  }
}

// The Mclk list has eight entries (indices 0 to 7) and the Port list one, so index 8 and index 1
// are refused. The refused pick leaves bMclk at its default 2.
TEST(AudioSelection, AnEntryOutsideTheListChangesNothing) {
  AudioSelection selection;
  EXPECT_FALSE(selection.Select(AudioList::Mclk, 8));
  EXPECT_FALSE(selection.Select(AudioList::Port, 1));
  EXPECT_EQ(selection.Settings().bMclk, 2);
  EXPECT_TRUE(selection.Select(AudioList::Mclk, 7));
  // Index 7 is the last Mclk entry, in the same order as the per-entry table.
  EXPECT_EQ(selection.Entry(AudioList::Mclk).text, u"1152* Fs");
}

// Five lists are changed at once and each report line follows its own choice. A set-up frequency
// of 44 prints as 44.1 kHz rather than as the bare number.
TEST(AudioSettingsReport, LinesFollowTheChoicesAndTheSetUpFrequency) {
  const AudioSelection chosen = Choose({{AudioList::Source, u"AUDIO_SPDIF"},
                                        {AudioList::SamplingFrequency, u"Auto Detect"},
                                        {AudioList::Mclk, u"1024* Fs"},
                                        {AudioList::NValue, u"44.1 kHz"},
                                        {AudioList::Suppression, u"Enable Suppression"}});
  EXPECT_EQ(AudioSettingsReport(chosen, 44),
            u"HDMI Audio enabled successfully \n"
            u"Settings applied to HDMI are:\n"
            u"-----------------------------------------------\n"
            u"HDMI Port Type : DC_PORT_HDMI_AV \n"
            u"HDMI Audio : AUDIO_SPDIF\n"
            u"AudioFS : Auto Detect 44.1 kHz)\n"
            u"MCLK : 1024* Fs\n"
            u"N_SVAL : 44.1 kHz\n"
            u"Suppression : Enable\n"
            u"-----------------------------------------------\n\n");
  // Before any I2S set-up the frequency is 0.
  const std::u16string before = AudioSettingsReport(AudioSelection(), 0);
  // Only the AudioFS line is searched for: with frequency 0 the default Force 48 kHz text is
  // followed by 0 kHz.
  EXPECT_NE(before.find(u"AudioFS : Force 48 kHz (0 kHz)\n"), std::u16string::npos);
}

// A first unreadable EDID logs its own reason before the common failure line, while a second
// unreadable EDID logs only the common line. Tracking starts for ModeNotInTable, TransmitterFailed
// and Enabled, but not for the two EDID outcomes. Enabled logs one entry, the whole report.
TEST(HdmiEnableLog, EachFailureLogsItsReasonAndFsTrackingStartsAfterTheSecondRead) {
  const std::u16string failed = u"Failed to enable HDMI... \n";
  const struct {
    HdmiEnableOutcome outcome;
    std::vector<std::u16string> log;
    bool tracking;
  } cases[] = {
      {HdmiEnableOutcome::EdidUnreadable, {u"Failed to read EDID...", failed}, false},
      {HdmiEnableOutcome::SecondEdidUnreadable, {failed}, false},
      {HdmiEnableOutcome::ModeNotInTable, {u" Mode not found in DMT table, Can not initialize HDMI ", failed}, true},
      {HdmiEnableOutcome::TransmitterFailed, {u"ZEVHdmiPhyEnable API failed to init HDMI ", failed}, true},
      {HdmiEnableOutcome::Enabled, {AudioSettingsReport(AudioSelection(), 48)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    // The log is compared as a whole vector, so line count and order both matter.
    EXPECT_EQ(HdmiEnableLog(c.outcome, AudioSelection(), 48), c.log);
    EXPECT_EQ(StartsFsTracking(c.outcome), c.tracking);
  }
}

// TakeFsStatus converts the buffer to UTF-16 and then leaves a single space in it. A buffer
// holding only that space yields nullopt, so one rate change is taken only once.
TEST(TakeFsStatus, ReturnsTheTextOnceAndLeavesTheBlank) {
  std::string status = "Fs Changed old=48 new=44\n\n";
  EXPECT_EQ(TakeFsStatus(status), u"Fs Changed old=48 new=44\n\n");
  EXPECT_EQ(status, " ");
  EXPECT_EQ(TakeFsStatus(status), std::nullopt);
  EXPECT_EQ(status, " ");
}

// The page's choices on a virtual adapter: HDMI enabled with them, the report's AudioFS
// from the set-up, and the Fs tracking timer's log when the I2S input changes rate.
TEST(AudioPageOnAdapter, OnlyAutoDetectWithI2sLogsFsChanges) {
  const struct {
    AudioSelection selection;
    std::u16string audioFsLine;
    std::optional<std::u16string> logged;
  } cases[] = {
      {Choose({{AudioList::SamplingFrequency, u"Auto Detect"}}), u"AudioFS : Auto Detect (48 kHz)\n",
       u"Fs Changed old=48 new=44\n\n"},
      {Choose({{AudioList::SamplingFrequency, u"Auto Detect"}, {AudioList::Source, u"AUDIO_I2S1"}}),
       u"AudioFS : Auto Detect (48 kHz)\n", u"Fs Changed old=48 new=44\n\n"},
      {AudioSelection(), u"AudioFS : Force 48 kHz (48 kHz)\n", std::nullopt},
      {Choose({{AudioList::SamplingFrequency, u"Force 44.1 kHz"}}), u"AudioFS : Force 44.1 kHz 44.1 kHz)\n",
       std::nullopt},
      {Choose({{AudioList::SamplingFrequency, u"Auto Detect"}, {AudioList::Source, u"AUDIO_SPDIF"}}),
       u"AudioFS : Auto Detect (0 kHz)\n", std::nullopt},  // S/PDIF leaves the I2S frequency unset
  };
  // Each case builds a fresh rig, so no context state or input rate carries over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.audioFsLine));
    testing::SimRig rig(sim::ChipVariant::SiliconRev1(), 1, Variant::Utility);
    // Both I2S inputs start at 48000, so either I2S source sees 48 kHz at set-up.
    testing::AudioInputs(rig).SetI2sRate(0, 48000);
    testing::AudioInputs(rig).SetI2sRate(1, 48000);
    UsbDevice* dev = testing::OpenHdmi(rig);
    const HdmiAudioSettings settings = c.selection.Settings();
    // The context gets this case's settings before the enable call. After it, dwAudioFsAtSetup
    // reads 48 for the I2S cases and 0 for S/PDIF.
    rig.ctx().gHdmiAudio = settings;
    ASSERT_TRUE(HdmiPhyEnable(dev, testing::Mode1080p60(), 32, settings.dwPort));
    const std::u16string report =
        HdmiEnableLog(HdmiEnableOutcome::Enabled, c.selection, rig.ctx().dwAudioFsAtSetup).at(0);
    EXPECT_NE(report.find(c.audioFsLine), std::u16string::npos) << ToUtf8(report);

    // Both inputs drop to 44100 before one tracking tick, so whichever I2S input is chosen shows a
    // change from 48 to 44.
    testing::AudioInputs(rig).SetI2sRate(0, 44100);
    testing::AudioInputs(rig).SetI2sRate(1, 44100);
    HdmiAudioTrackFs(dev);
    // Tracking is on only for Auto Detect with an I2S source, and exactly those cases expect a
    // logged change.
    EXPECT_EQ(HdmiAudioFsTracked(settings), c.logged.has_value());
    // The context's status buffer yields the change text once, or nullopt for the forced and
    // S/PDIF cases.
    EXPECT_EQ(TakeFsStatus(rig.ctx().szFsStatus), c.logged);
  }
}

}  // namespace
}  // namespace zev::utility
