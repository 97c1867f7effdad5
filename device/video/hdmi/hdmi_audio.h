#pragma once

#include <cstdint>

#include "device/usb/usb_device.h"
#include "device/core/zev_types.h"

namespace zev {

// Audio input of the internal transmitter.

// Puts the five audio choices at what a fresh connection starts with: I2S input 0, MCLK
// choice 2, 44.1 kHz, no infoframe suppression, the default N. The output port stays.
inline void ResetHdmiAudioChoices(HdmiAudioSettings& settings) {
  settings.bAudioSource = AUDIO_I2S0;
  settings.bMclk = 2;
  settings.bFsMode = I2S_FS_44_1;
  settings.bSuppression = 0;
  settings.bNSval = 0;
}

// The sampling frequency the I2S meter's word-select rate (AUDIO_FREQ0 bits 31:16, kHz)
// falls in: 44 for 43-45, 48 for 47-49, 0 outside both bands. Its three users differ
// only in what "outside" means, as the rules do: the internal set-up takes 44.1 kHz, the
// external set-up takes 44.1 kHz and says the rate is invalid, Fs tracking changes
// nothing.
constexpr uint32_t I2sWordSelectFs(uint32_t freq0) {
  const uint32_t wordSelectKHz = freq0 >> 16;
  if (wordSelectKHz >= 43 && wordSelectKHz <= 45) return 44;
  if (wordSelectKHz >= 47 && wordSelectKHz <= 49) return 48;
  return 0;
}

// Which input carries a signal: AUDIO_I2S0 when I2S input 0 shows activity, else
// AUDIO_I2S1 when input 1 does, else AUDIO_SPDIF. The registers it changes to measure are
// restored and the result is stored in gHdmiAudio. A failed transfer stops it with
// AUDIO_I2S0 (not stored).
uint32_t HdmiAudioDetectSource(UsbDevice* dev);

// Whether HdmiAudioTrackFs follows the input with these settings: only an I2S source
// whose frequency is detected; S/PDIF and a forced frequency stay as set up.
inline bool HdmiAudioFsTracked(const HdmiAudioSettings& settings) {
  return settings.bAudioSource != AUDIO_SPDIF && settings.bFsMode == I2S_FS_AUTO;
}

// Follows a change of the I2S sampling frequency while audio runs with a detected
// frequency: a new 44.1 or 48 kHz rate updates dwAudioFs and the channel status and
// leaves "Fs Changed old=.. new=.." in szFsStatus for the utility to log.
void HdmiAudioTrackFs(UsbDevice* dev);

// Channel status bytes 4 and 5 announcing 44.1 kHz (`fsKHz` 44) or 48 kHz.
bool HdmiSetChannelStatusFs(UsbDevice* dev, uint32_t fsKHz);

// The audio clock regeneration value N for the N choice `bNSval` at `fsKHz`. The
// library's choice 1 follows the frequency (6272 at 44.1, 6144 at 48 kHz); the
// utility's choices are fixed (1: 6272, 2: 6144). Anything else is 4096.
uint32_t HdmiAudioN(const UsbDevice* dev, uint8_t bNSval, uint32_t fsKHz);

}  // namespace zev
