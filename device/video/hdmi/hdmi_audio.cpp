/*
 * Audio input helpers for the internal transmitter. Source detection switches the chip's I2S meter
 * between inputs and then writes back every register it changed. The N and channel-status values
 * feed the set-up, and Fs tracking keeps dwAudioFs in step with a running I2S input. All of them
 * read the meter in AUDIO_FREQ0: the rate in bits 31:16 and the activity count in bits 15:0.
 */
#include "device/video/hdmi/hdmi_audio.h"

#include <cstdio>

#include "device/chip/registers.h"
#include "device/core/clock.h"
#include "device/core/device_diag.h"
#include "device/usb/register_access.h"
#include "device/video/hdmi/hdmi_internal.h"
#include "device/video/hdmi/sii9134_registers.h"

namespace zev {
namespace {

constexpr uint32_t kSettleMs = 15;

// The I2S meter's activity count (AUDIO_FREQ0 bits 15:0) after it had time to measure.
bool MeasureActivity(UsbDevice* dev, uint32_t* activity) {
  Sleep(kSettleMs);
  uint32_t freq0 = 0;
  if (!GfxGetRegDWBool(dev, AUDIO_FREQ0, &freq0)) return false;
  *activity = freq0 & 0xFFFF;
  return true;
}

}  // namespace

uint32_t HdmiAudioDetectSource(UsbDevice* dev) {
  constexpr uint32_t kOnFailure = AUDIO_I2S0;
  if (dev == nullptr || dev->ctx == nullptr) return kOnFailure;
  // These values are read first so the restore below can put them back; if any of these reads
  // fails, the function returns before anything is changed.
  uint32_t audMode = 0, spdifCtrl = 0, led = 0, gpio = 0, cfg = 0;
  if (!HdmiIntGetReg(dev, SII9134_AUD_MODE, &audMode) || !HdmiIntGetReg(dev, SII9134_SPDIF_CTRL, &spdifCtrl) ||
      !GfxGetRegDWBool(dev, LED_CFG0, &led) || !GfxGetRegDWBool(dev, GPIO_ENABLE, &gpio) ||
      !GfxGetRegDWBool(dev, AUDIO_CFG, &cfg)) {
    return kOnFailure;
  }
  uint32_t i2s0 = 0, i2s1 = 0;
  // The && chain stops at the first failed transfer. GPIO_ENABLE bits 0 and 24 are both set so
  // either input can be metered; AUDIO_CFG 3 selects input 0 and 0x13 input 1, the same values the
  // I2S set-up writes.
  const bool measured = HdmiIntSetRegs(dev, {{SII9134_AUD_MODE, 0x10}, {SII9134_SPDIF_CTRL, 2}}) &&
                        GfxSetRegDWBool(dev, LED_CFG0, led & ~1u) &&
                        GfxSetRegDWBool(dev, GPIO_ENABLE, gpio | 0x1000001) && GfxSetRegDWBool(dev, AUDIO_CFG, 3) &&
                        MeasureActivity(dev, &i2s0) && GfxSetRegDWBool(dev, AUDIO_CFG, 0x13) &&
                        MeasureActivity(dev, &i2s1);
  if (!measured) return kOnFailure;
  // Input 0 wins when both inputs show activity. For example, counts 0 and 0x120 give AUDIO_I2S1,
  // and two zero counts give AUDIO_SPDIF.
  const uint32_t source = i2s0 != 0 ? AUDIO_I2S0 : i2s1 != 0 ? AUDIO_I2S1 : AUDIO_SPDIF;

  const bool restored = HdmiIntSetRegs(dev, {{SII9134_AUD_MODE, audMode}, {SII9134_SPDIF_CTRL, spdifCtrl}}) &&
                        GfxSetRegDWBool(dev, LED_CFG0, led) && GfxSetRegDWBool(dev, GPIO_ENABLE, gpio) &&
                        GfxSetRegDWBool(dev, AUDIO_CFG, cfg);
  if (!restored) return kOnFailure;
  // This replaces AUDIO_AUTO_DETECT in the record, so a later HdmiPhyEnable uses this input
  // without detecting again.
  dev->ctx->gHdmiAudio.bAudioSource = static_cast<uint8_t>(source);
  return source;
}

bool HdmiSetChannelStatusFs(UsbDevice* dev, uint32_t fsKHz) {
  if (fsKHz == 44) return HdmiIntSetRegs(dev, {{SII9134_I2S_CHST4, 0}, {SII9134_I2S_CHST5, 2}});
  return HdmiIntSetRegs(dev, {{SII9134_I2S_CHST4, 2}, {SII9134_I2S_CHST5, 0x22}});
}

uint32_t HdmiAudioN(const UsbDevice* dev, uint8_t bNSval, uint32_t fsKHz) {
  // In the utility variant, choice 2 gives 6144 whatever fsKHz is. In the library, choice 2 falls
  // through to 4096, and choice 1 at 48 kHz gives 6144.
  if (IsUtilityVariant(dev)) return bNSval == 1 ? 6272 : bNSval == 2 ? 6144 : 4096;
  if (bNSval == 1) return fsKHz == 44 ? 6272 : 6144;
  return 4096;
}

void HdmiAudioTrackFs(UsbDevice* dev) {
  if (dev == nullptr || dev->ctx == nullptr) return;
  LibContext& ctx = *dev->ctx;
  if (!HdmiAudioFsTracked(ctx.gHdmiAudio)) return;
  const uint32_t fs = I2sWordSelectFs(GfxGetRegDW(dev, AUDIO_FREQ0));  // a failed read is outside both bands
  // A zero result (a failed read or a rate outside both bands) and an unchanged rate leave
  // everything as it is. Example: dwAudioFs 44 and bits 31:16 reading 48 store 48 and write the 48
  // kHz channel status.
  if (fs == 0 || fs == ctx.dwAudioFs) return;

  char text[64];
  std::snprintf(text, sizeof text, "Fs Changed old=%d new=%d\n\n", static_cast<int>(ctx.dwAudioFs),
                static_cast<int>(fs));
  ctx.szFsStatus = text;
  ctx.dwAudioFs = fs;
  HdmiSetChannelStatusFs(dev, fs);
}

}  // namespace zev
