#pragma once

#include "ZEVUtility/rules/audio_report.h"
#include "device/core/lib_context.h"

namespace zev::utility {

// The Audio page's "Enable HDMI with new settings" on the utility's connection: the
// chosen settings go into gHdmiAudio (where they stay, also after a failure); the
// monitor's preferred mode from its EDID, read twice; that mode's row of the mode
// table set on the monitor and painted white; the settings put back as chosen (the
// mode set may change them) and the HDMI transmitter enabled with audio on
// DC_PORT_HDMI_AV. On the thread that uses the device.
HdmiEnableOutcome EnableHdmiWithAudio(LibContext& ctx, const HdmiAudioSettings& settings);

}  // namespace zev::utility
