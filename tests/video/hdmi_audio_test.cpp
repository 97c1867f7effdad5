// Audio source detection and the sampling-frequency tracking of the internal transmitter.
#include "device/video/hdmi/hdmi_audio.h"

#include <gtest/gtest.h>

#include "device/video/hdmi/hdmi_phy.h"
#include "device/video/hdmi/sii9134_registers.h"
#include "tests/video/hdmi_test_rig.h"

namespace zev {
namespace {

// I2S input 0 wins whenever it runs, even next to a running input 1; input 1 is chosen only when
// input 0 is silent; S/PDIF is chosen when both measure 0.
TEST(HdmiAudioDetectSource, FirstActiveInputAndRegistersRestored) {
  const struct {
    uint32_t i2s0, i2s1;
    uint32_t source;
  } cases[] = {
      {48000, 0, AUDIO_I2S0}, {44100, 48000, AUDIO_I2S0}, {0, 44100, AUDIO_I2S1}, {0, 0, AUDIO_SPDIF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    testing::SimRig rig;
    testing::AudioInputs(rig).SetI2sRate(0, c.i2s0);
    testing::AudioInputs(rig).SetI2sRate(1, c.i2s1);
    UsbDevice* dev = testing::OpenHdmi(rig);
    // Auto-detect is the setting under which the detected source is stored back into the context.
    rig.ctx().gHdmiAudio.bAudioSource = AUDIO_AUTO_DETECT;
    // Non-default values are put in the transmitter and chip registers that the detection touches,
    // so the checks below can prove each one is restored.
    ASSERT_TRUE(HdmiIntSetReg(dev, SII9134_AUD_MODE, 0x03));
    ASSERT_TRUE(HdmiIntSetReg(dev, SII9134_SPDIF_CTRL, 0x05));
    GfxSetRegDW(dev, LED_CFG0, 0x81);
    GfxSetRegDW(dev, GPIO_ENABLE, 0x10);
    GfxSetRegDW(dev, AUDIO_CFG, 0x20);
    // Clearing the trace here means the write checks see only the detection's own traffic.
    rig.ClearTrace();

    EXPECT_EQ(HdmiAudioDetectSource(dev), c.source);
    EXPECT_EQ(rig.ctx().gHdmiAudio.bAudioSource, c.source);
    // Both inputs measured, 15 ms apart, with the meter pointed at each in turn.
    EXPECT_EQ(rig.trace().Writes(AUDIO_CFG, AUDIO_CFG),
              (std::vector<std::pair<uint16_t, uint32_t>>{{AUDIO_CFG, 3}, {AUDIO_CFG, 0x13}, {AUDIO_CFG, 0x20}}));
    // The first write to GPIO_ENABLE and the first to LED_CFG0 are the detection's temporary
    // settings; the Peeks below show that the saved 0x10 and 0x81 come back afterwards.
    EXPECT_EQ(rig.trace().Writes(GPIO_ENABLE, GPIO_ENABLE).front().second, 0x1000011u);
    EXPECT_EQ(rig.trace().Writes(LED_CFG0, LED_CFG0).front().second, 0x80u);
    const auto& tx = testing::Internal(rig);
    EXPECT_EQ(tx.Peek(SII9134_AUD_MODE), 0x03);
    EXPECT_EQ(tx.Peek(SII9134_SPDIF_CTRL), 0x05);
    EXPECT_EQ(rig.chip().Peek(LED_CFG0), 0x81u);
    EXPECT_EQ(rig.chip().Peek(GPIO_ENABLE), 0x10u);
    EXPECT_EQ(rig.chip().Peek(AUDIO_CFG), 0x20u);
  }
}

// The source is left at 0 so that only the injected fault decides the result.
TEST(HdmiAudioDetectSource, FailedTransferGivesI2s0WithoutStoringIt) {
  testing::SimRig rig;
  testing::AudioInputs(rig).SetI2sRate(0, 0);
  UsbDevice* dev = testing::OpenHdmi(rig);
  rig.ctx().gHdmiAudio.bAudioSource = AUDIO_AUTO_DETECT;
  // A failing transfer at the frequency meter makes detection fall back to input 0 without storing
  // it, so bAudioSource stays at auto-detect.
  rig.adapter().faults().failAddresses.insert(AUDIO_FREQ0);
  EXPECT_EQ(HdmiAudioDetectSource(dev), static_cast<uint32_t>(AUDIO_I2S0));
  EXPECT_EQ(rig.ctx().gHdmiAudio.bAudioSource, AUDIO_AUTO_DETECT);
}

// The fixture uses the utility variant on revision 1 silicon; Enable must run first in each test,
// because it opens the device and makes the set-up's initial frequency choice.
class HdmiAudioTrackFsTest : public ::testing::Test {
 protected:
  // Audio on I2S input 0 at `rateHz` with the given source and frequency mode.
  UsbDevice* Enable(uint32_t rateHz, uint8_t source = AUDIO_I2S0, uint8_t fsMode = I2S_FS_AUTO) {
    testing::AudioInputs(rig_).SetI2sRate(0, rateHz);
    testing::AudioInputs(rig_).SetSpdifRate(48000);
    UsbDevice* dev = testing::OpenHdmi(rig_);
    // Fields in order: source, MCLK ratio choice 2, frequency mode, no suppression, N choice 0,
    // audio-and-video port.
    rig_.ctx().gHdmiAudio = {source, 2, fsMode, 0, 0, DC_PORT_HDMI_AV};
    EXPECT_TRUE(HdmiPhyEnable(dev, testing::Mode1080p60(), 32, DC_PORT_HDMI_AV));
    // Clearing after the enable leaves only the traffic caused by tracking.
    rig_.ClearTrace();
    return dev;
  }
  const sim::Sii9134RegisterFile& Tx() { return testing::Internal(rig_); }

  testing::SimRig rig_{sim::ChipVariant::SiliconRev1(), 1, Variant::Utility};
};

TEST_F(HdmiAudioTrackFsTest, FollowsTheInputFrom48To44) {
  UsbDevice* dev = Enable(48000);
  ASSERT_EQ(rig_.ctx().dwAudioFs, 48u);
  // Channel status byte 4 is 2 at 48 kHz and 0 at 44 kHz; byte 5 is 0 at 48 kHz and 2 at 44 kHz in
  // the first change, then 0x22 when 48 kHz is chosen again.
  ASSERT_EQ(Tx().Peek(SII9134_I2S_CHST4), 2);

  HdmiAudioTrackFs(dev);
  // A single blank status means the measured rate still matches, and nothing is written.
  EXPECT_EQ(rig_.ctx().szFsStatus, " ") << "no change yet";
  EXPECT_TRUE(rig_.trace().Writes().empty());

  // Moving the input to 44100 Hz puts it in the 44 kHz band, so the next call records the change
  // and rewrites the channel status.
  testing::AudioInputs(rig_).SetI2sRate(0, 44100);
  HdmiAudioTrackFs(dev);
  EXPECT_EQ(rig_.ctx().szFsStatus, "Fs Changed old=48 new=44\n\n");
  EXPECT_EQ(rig_.ctx().dwAudioFs, 44u);
  EXPECT_EQ(rig_.ctx().dwAudioFsAtSetup, 48u) << "the set-up's choice stays for the report";
  EXPECT_EQ(Tx().Peek(SII9134_I2S_CHST4), 0);
  EXPECT_EQ(Tx().Peek(SII9134_I2S_CHST5), 2);

  // The utility logs the text and puts the blank back; the same rate reports nothing.
  rig_.ctx().szFsStatus = " ";
  HdmiAudioTrackFs(dev);
  EXPECT_EQ(rig_.ctx().szFsStatus, " ");

  testing::AudioInputs(rig_).SetI2sRate(0, 48000);
  HdmiAudioTrackFs(dev);
  EXPECT_EQ(rig_.ctx().szFsStatus, "Fs Changed old=44 new=48\n\n");
  EXPECT_EQ(Tx().Peek(SII9134_I2S_CHST4), 2);
  EXPECT_EQ(Tx().Peek(SII9134_I2S_CHST5), 0x22);
}

TEST_F(HdmiAudioTrackFsTest, RatesOutsideBothBandsAreIgnored) {
  UsbDevice* dev = Enable(48000);
  // 46000 Hz lies between the bands, 50000 Hz is just above the 48 kHz one (49999 is inside it, as
  // the set-up test shows), 42999 Hz is below, and 0 is a silent input; none of them moves the
  // frequency off 48.
  for (uint32_t rate : {46000u, 42999u, 50000u, 0u}) {
    testing::AudioInputs(rig_).SetI2sRate(0, rate);
    HdmiAudioTrackFs(dev);
    EXPECT_EQ(rig_.ctx().dwAudioFs, 48u) << rate;
  }
  // A failed measurement read leaves the blank status and causes no write.
  rig_.adapter().faults().failAddresses.insert(AUDIO_FREQ0);
  HdmiAudioTrackFs(dev);
  EXPECT_EQ(rig_.ctx().szFsStatus, " ");
  EXPECT_TRUE(rig_.trace().Writes().empty());
}

// With an S/PDIF source or a forced frequency mode the tracker returns before measuring, so even a
// real change to 44100 Hz on input 0 goes unseen.
TEST_F(HdmiAudioTrackFsTest, SpdifOrForcedFrequencyIsNotTracked) {
  const struct {
    uint8_t source, fsMode;
  } cases[] = {{AUDIO_SPDIF, I2S_FS_AUTO}, {AUDIO_I2S0, I2S_FS_48}, {AUDIO_I2S0, I2S_FS_44_1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.fsMode));
    UsbDevice* dev = Enable(48000, c.source, c.fsMode);
    // With a forced mode this is the forced choice, not the measured rate.
    const uint32_t before = rig_.ctx().dwAudioFs;
    testing::AudioInputs(rig_).SetI2sRate(0, 44100);
    HdmiAudioTrackFs(dev);
    EXPECT_EQ(rig_.ctx().szFsStatus, " ");
    EXPECT_EQ(rig_.ctx().dwAudioFs, before);
    EXPECT_TRUE(rig_.trace().Events().empty()) << "not even a measurement is read";
  }
}

}  // namespace
}  // namespace zev
