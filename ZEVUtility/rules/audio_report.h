#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ZEVUtility/rules/audio_settings.h"

namespace zev::utility {

// What the Audio page logs when it enables HDMI with audio, and when the I2S sampling
// frequency changes.

// How "Enable HDMI with new settings" ended.
enum class HdmiEnableOutcome {
  EdidUnreadable,        // the first EDID read failed
  SecondEdidUnreadable,  // the second EDID read failed
  ModeNotInTable,        // the monitor's preferred mode is not in the mode table
  TransmitterFailed,     // HdmiPhyEnable failed
  Enabled,
};

// The log messages of one enable, in order: the settings report on success, else the
// reason and "Failed to enable HDMI... \n". `fsAtSetup` is the sampling frequency (kHz)
// the last I2S set-up chose (0 before any).
std::vector<std::u16string> HdmiEnableLog(HdmiEnableOutcome outcome, const AudioSelection& selection,
                                          uint32_t fsAtSetup);

// The settings report: the applied choices by their list texts, AudioFS with `fsAtSetup`.
std::u16string AudioSettingsReport(const AudioSelection& selection, uint32_t fsAtSetup);

// Whether the enable got far enough to start the 500 ms Fs tracking timer (past the
// second EDID read).
bool StartsFsTracking(HdmiEnableOutcome outcome);

// One tick of Fs tracking, after HdmiAudioTrackFs: the text it left in `fsStatus`
// ("Fs Changed old=48 new=44\n\n") to log, with `fsStatus` set back to " "; none when
// there is nothing to report.
std::optional<std::u16string> TakeFsStatus(std::string& fsStatus);

}  // namespace zev::utility
