// The external SiI9134: TMDS by pixel clock, S/PDIF and I2S audio, disable, isolation.
#include "device/video/hdmi/sii9134_phy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device/chip/registers.h"
#include "device/video/hdmi/sii9134_registers.h"
#include "sim/devices/i2c_register_file.h"
#include "tests/video/hdmi_test_rig.h"

namespace zev {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Input = sim::Sii9134RegisterFile::AudioInput;

// FPGA build 60 has only the external transmitter, reached through the plain I2C FIFO;
// build 130 reaches it through the HDMI assist.
const char* const kExternalBoards[] = {"fpga60", "fpga130"};

// The bands change at exactly 64,000,000 and 126,000,000 Hz. The values one hertz below each edge
// keep the lower band's settings.
TEST(SiI9134PhyEnable, TmdsByPixelClock) {
  const struct {
    uint32_t pixClk;
    uint8_t ctrl2, ctrl3, ctrl4;
  } cases[] = {
      {25000000, 0x98, 0x33, 0},  {25175000, 0x98, 0x33, 0},  {63999999, 0x98, 0x33, 0},
      {64000000, 0x59, 0x31, 1},  {125999999, 0x59, 0x31, 1}, {126000000, 0x1B, 0x30, 2},
      {148500000, 0x1B, 0x30, 2},
  };
  // The chip is reused across all the cases, so each enable must overwrite the settings the
  // previous band left.
  for (const char* board : kExternalBoards) {
    testing::SimRig rig(*sim::ChipVariant::Parse(board));
    UsbDevice* dev = testing::OpenHdmi(rig);
    auto& chip = testing::External(rig);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(board) + " " + std::to_string(c.pixClk));
      EXPECT_TRUE(SiI9134PhyEnable(dev, testing::Mode(1024, 768, 60, c.pixClk), 32, DC_PORT_HDMI));
      EXPECT_EQ(chip.Peek(SII9134_SYS_CTRL1), 0x37);
      EXPECT_EQ(chip.Peek(SII9134_TMDS_CTRL), 0x25);
      EXPECT_EQ(chip.Peek(SII9134_TMDS_CTRL2), c.ctrl2);
      EXPECT_EQ(chip.Peek(SII9134_TMDS_CTRL3), c.ctrl3);
      EXPECT_EQ(chip.Peek(SII9134_TMDS_CTRL4), c.ctrl4);
    }
    // With DC_PORT_HDMI, video alone is set up: audio stays off and no packet area is written.
    EXPECT_FALSE(chip.AudioEnabled()) << "video only";
    EXPECT_EQ(chip.PacketWrites(SII9134_AUDIO_INFOFRAME) + chip.PacketWrites(SII9134_GENERIC_PACKET), 0u);
    EXPECT_EQ(rig.Diag(), "");
  }
}

TEST(SiI9134PhyEnable, PixelClockBelow25MHzIsRefused) {
  testing::SimRig rig(sim::ChipVariant::Fpga(60));
  UsbDevice* dev = testing::OpenHdmi(rig);
  EXPECT_FALSE(SiI9134PhyEnable(dev, testing::Mode(640, 480, 60, 24999999), 32, DC_PORT_HDMI_AV));
  EXPECT_EQ(rig.Diag(), "ERROR: SiI9134PhyEnable() can't set bad dwPixClk=24999999 below 25 MHz\n");
  // TMDS_CTRL2 stays 0, which shows the refusal happens before any TMDS register is written.
  EXPECT_EQ(testing::External(rig).Peek(SII9134_TMDS_CTRL2), 0);
  EXPECT_FALSE(testing::External(rig).AudioEnabled());
}

// 48000 and 44100 Hz give 48 and 44 kHz. The 32000 Hz case is reported as an invalid value and
// forced to 44.
TEST(SiI9134PhyEnable, SpdifAudio) {
  const struct {
    uint32_t rateHz;
    uint32_t fsKHz;
    const char* complaint;
  } cases[] = {
      {48000, 48, nullptr},
      {44100, 44, nullptr},
      {32000, 44,
       "HW_SPDIF_FS, invalid value (not 44 or 48) 3\n"
       "  At least the SW does not support it for now. See the PAS. Assume and force 44.1Khz\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rateHz);
    testing::SimRig rig(sim::ChipVariant::Fpga(60));
    testing::AudioInputs(rig).SetSpdifRate(c.rateHz);
    UsbDevice* dev = testing::OpenHdmi(rig);
    // AUDIO_CFG is set to 0x13 so that clearing its bit 0 during enable reads back as 0x12.
    GfxSetRegDW(dev, AUDIO_CFG, 0x13);
    EXPECT_TRUE(SiI9134PhyEnable(dev, testing::Mode1080p60(), 32, DC_PORT_HDMI_AV));

    const auto& chip = testing::External(rig);
    EXPECT_TRUE(chip.AudioEnabled());
    EXPECT_EQ(chip.Input(), Input::Spdif);
    // N is 4096 whatever the S/PDIF rate.
    EXPECT_EQ(chip.N(), 4096u);
    EXPECT_EQ(chip.MclkCode(), 1u);
    EXPECT_EQ(chip.Peek(SII9134_ACR_CTRL), 6);
    EXPECT_EQ(chip.Peek(SII9134_REG_00D), 0);
    EXPECT_EQ(chip.Peek(SII9134_PB_CTRL2), 3);
    EXPECT_EQ(chip.PacketWrites(SII9134_GENERIC_PACKET), 31u) << "the third packet area is cleared";
    EXPECT_EQ(chip.PacketWrites(SII9134_AUDIO_INFOFRAME), 0u);
    EXPECT_EQ(rig.chip().Peek(AUDIO_CFG), 0x12u) << "bit 0 cleared";
    const std::string text = rig.Diag();
    EXPECT_THAT(text, ::testing::StartsWith("enable SPDIF\n"));
    if (c.complaint != nullptr) {
      EXPECT_THAT(text, HasSubstr(c.complaint));
    }
    EXPECT_THAT(text, HasSubstr("dwAudioFreq =" + std::to_string(c.fsKHz) + " dmtMode->dwPixClk =148500000\n"));
    // The frequency is only reported in the diagnostics; the context's dwAudioFs stays 0.
    EXPECT_EQ(rig.ctx().dwAudioFs, 0u) << "the external path keeps no frequency";
  }
}

// The whole report of an I2S set-up: measurement notes, frequency, N and the state dump.
TEST(SiI9134PhyEnable, I2sAudioReport) {
  testing::SimRig rig(sim::ChipVariant::Fpga(60));
  testing::AudioInputs(rig).SetI2sRate(0, 48000);
  UsbDevice* dev = testing::OpenHdmi(rig);
  // LED_CFG0 is set to 0x0F so the report can show enable clearing its low bit (0x0E).
  GfxSetRegDW(dev, LED_CFG0, 0x0F);
  // The diagnostics are cleared after opening, so the expected text holds only what enable writes.
  rig.ClearDiag();
  EXPECT_TRUE(SiI9134PhyEnable(dev, testing::Mode(1280, 720, 60, 74250000), 32, DC_PORT_HDMI_AV_I2S));
  // The second measurement word, 0xBB80, is 48000, the rate set above. AUD_MODE goes from 0x10 to
  // 0x11 once the audio bit is set, and N bytes 0x00, 0x10, 0x00 match the 4096 the S/PDIF test
  // reads back.
  EXPECT_EQ(rig.Diag(),
            "NOTE: I2S requires to measure the audio frequency when it's configured.\n"
            "BUGBUG I2S freq 0 0x00300C00\n"
            "BUGBUG I2S freq 1 0x0000BB80\n"
            "BUGBUG I2S LED_CFG0 0000000E\n"
            "BUGBUG I2S AUDIO_CFG 00000003\n"
            "BUGBUG I2S SII9134_AUD_MODE 00000010\n"
            "BUGBUG 6/28/2010 build 126b forcing WORD 16 bit (original is 16 bit)\n"
            "BUGBUG SII9134_I2S_IN_CTRL = 0x40 as in the sii code\n"
            "dwAudioFreq =48 dmtMode->dwPixClk =74250000\n"
            "BUGBUG try 4096 for N, HP monitors are happy with this at higher pix clks w/ either FS\n"
            "After audio setup,   SII9134_SYS_CTRL1 = 0x37\n"
            "After audio setup,         SII9134_DPD = 0x0F\n"
            "After audio setup,    SII9134_ACR_CTRL = 0x06\n"
            "After audio setup,     SII9134_N_SVAL1 = 0x00\n"
            "After audio setup,     SII9134_N_SVAL2 = 0x10\n"
            "After audio setup,     SII9134_N_SVAL3 = 0x00\n"
            "After audio setup,   SII9134_CTS_HVAL1 = 0x00\n"
            "After audio setup,   SII9134_CTS_HVAL2 = 0x00\n"
            "After audio setup,   SII9134_CTS_HVAL3 = 0x00\n"
            "After audio setup,  SII9134_AUD_MODE   = 0x11\n"
            "After audio setup,  SII9134_SPDIF_CTRL = 0x02\n"
            "After audio setup, SII9134_HW_SPDIF_FS = 0x01\n"
            "After audio setup, SII9134_PB_CTRL1    = 0x30\n"
            "After audio setup, SII9134_PB_CTRL2    = 0x03\n"
            "After audio setup, SII9134_I2S_CHST0   = 0x80\n"
            "After audio setup, SII9134_I2S_CHST2   = 0x00\n"
            "After audio setup, SII9134_I2S_CHST4   = 0x0A\n"
            "After audio setup, SII9134_I2S_CHST5   = 0xF2\n"
            "After audio setup, SII9134_INTR_1      = 0x00\n");
  const auto& chip = testing::External(rig);
  EXPECT_EQ(chip.Input(), Input::I2s);
  EXPECT_EQ(chip.Peek(SII9134_REG_124), 2);
  EXPECT_EQ(chip.Peek(SII9134_I2S_IN_CTRL), 0x40);
  const auto frame = chip.Packet(SII9134_AUDIO_INFOFRAME);
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 6), (std::vector<uint8_t>{0x84, 1, 0x0A, 0x70, 1, 0}));
  // After an I2S set-up, bit 24 is the only bit left set in GPIO_ENABLE.
  EXPECT_EQ(rig.chip().Peek(GPIO_ENABLE), 1u << 24);
}

// The rate is checked in whole kHz, cut down: 45999 Hz becomes 45, which is in the accepted list,
// while 46000 and 50000 Hz become 46 and 50, which are not. Rates of 43 to 45 kHz map to 44, and
// 47 to 49 kHz map to 48. A rate of 0 adds the measurement-failure lines.
TEST(SiI9134PhyEnable, I2sWordSelectRate) {
  const char* const kForce =
      "  At least the SW does not support it for now. See the PAS. Assume and force 44.1Khz\n";
  const struct {
    uint32_t rateHz;
    uint32_t fsKHz;
    std::string complaint;
  } cases[] = {
      {43000, 44, ""},
      {44100, 44, ""},
      {45999, 44, ""},
      {46000, 44, std::string("I2S WS freq, invalid value (not 43, 44, 45, 47, 48, or 49) 46\n") + kForce},
      {47000, 48, ""},
      {49999, 48, ""},
      {50000, 44, std::string("I2S WS freq, invalid value (not 43, 44, 45, 47, 48, or 49) 50\n") + kForce},
      {0, 44,
       std::string("I2S WS freq, invalid value (not 43, 44, 45, 47, 48, or 49) 0\n") + kForce +
           "ERROR: Voskar failed to measure audio?\n"
           "BUGBUG 6/28/2010 build 125b forcing 44.1khz and SCLK 2800Khz\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rateHz);
    testing::SimRig rig(sim::ChipVariant::Fpga(60));
    testing::AudioInputs(rig).SetI2sRate(0, c.rateHz);
    UsbDevice* dev = testing::OpenHdmi(rig);
    EXPECT_TRUE(SiI9134PhyEnable(dev, testing::Mode1080p60(), 32, DC_PORT_HDMI_AV_I2S));
    const std::string text = rig.Diag();
    const std::string frequency = "dwAudioFreq =" + std::to_string(c.fsKHz) + " ";
    EXPECT_THAT(text, HasSubstr(frequency));
    if (c.complaint.empty()) {
      EXPECT_THAT(text, Not(HasSubstr("invalid value")));
      EXPECT_THAT(text, Not(HasSubstr("failed to measure")));
    } else {
      // The complaint must be followed directly by the build-126b line, which fixes the order of
      // the report.
      EXPECT_THAT(text, HasSubstr(c.complaint + "BUGBUG 6/28/2010 build 126b"));
    }
  }
}

// A register that cannot be read back is not rewritten with the failure value.
TEST(SiI9134PhyEnable, FailedReadBackWritesNothing) {
  struct ReadsRefused : sim::I2cRegisterFile {
    std::optional<uint8_t> ReadRegister(uint8_t) override { return std::nullopt; }
  };
  testing::SimRig rig(sim::ChipVariant::Fpga(60));
  // The real chip is swapped for two plain register files at eight-bit addresses 0x76 and 0x7E,
  // and the one at 0x7E refuses every read.
  testing::Hdmi(rig).external()->Detach(testing::HdmiBus(rig));
  testing::HdmiBus(rig).Emplace<sim::I2cRegisterFile>(sim::I2cAddress::EightBit(0x76));
  auto& page1 = testing::HdmiBus(rig).Emplace<ReadsRefused>(sim::I2cAddress::EightBit(0x7E));
  UsbDevice* dev = testing::OpenHdmi(rig);
  EXPECT_TRUE(SiI9134PhyEnable(dev, testing::Mode1080p60(), 32, DC_PORT_HDMI_AV_I2S));
  EXPECT_EQ(page1.Peek(SII9134_AUD_MODE & 0xFF), 0x10) << "audio-on bit not set from a failed read";
  // The failed read still shows in the report, as 0xFFFFFFFF.
  EXPECT_THAT(rig.Diag(), HasSubstr("After audio setup,  SII9134_AUD_MODE   = 0xFFFFFFFF\n"));
}

TEST(SiI9134PhyDisable, TurnsTheChipAndHdmiOff) {
  for (const char* board : kExternalBoards) {
    SCOPED_TRACE(board);
    testing::SimRig rig(*sim::ChipVariant::Parse(board));
    UsbDevice* dev = testing::OpenHdmi(rig);
    // HDMI_CFG is set to 1 beforehand so that disable clearing it to 0 is visible.
    GfxSetRegDW(dev, HDMI_CFG, 1);
    ASSERT_TRUE(SiI9134PhyEnable(dev, testing::Mode1080p60(), 32, DC_PORT_HDMI_AV_I2S));
    const auto& chip = testing::External(rig);
    ASSERT_TRUE(chip.AudioEnabled());

    EXPECT_TRUE(SiI9134PhyDisable(dev));
    // 0x34 differs from the enabled value 0x37 only in the low two bits.
    EXPECT_EQ(chip.Peek(SII9134_SYS_CTRL1), 0x34);
    EXPECT_FALSE(chip.PoweredUp());
    EXPECT_FALSE(chip.AudioEnabled());
    EXPECT_EQ(chip.Peek(SII9134_REG_12F), 0);
    EXPECT_EQ(chip.Peek(SII9134_PB_CTRL1), 0);
    EXPECT_EQ(chip.Peek(SII9134_PB_CTRL2), 0);
    EXPECT_EQ(rig.chip().Peek(HDMI_CFG), 0u);
  }
}

TEST(SiI9134Iso, EnableAndDisable) {
  testing::SimRig rig(sim::ChipVariant::Fpga(100));
  UsbDevice* dev = testing::OpenHdmi(rig);
  const auto& chip = testing::External(rig);
  // Isolation sets SYS_CTRL1 and TMDS_CTRL to the same values PhyEnable writes, plus TEST_TXCTRL =
  // 4.
  EXPECT_TRUE(SiI9134IsoEnable(dev));
  EXPECT_EQ(chip.Peek(SII9134_SYS_CTRL1), 0x37);
  EXPECT_EQ(chip.Peek(SII9134_TMDS_CTRL), 0x25);
  EXPECT_EQ(chip.Peek(SII9134_TEST_TXCTRL), 4);
  EXPECT_TRUE(SiI9134IsoDisable(dev));
  EXPECT_EQ(chip.Peek(SII9134_TEST_TXCTRL), 0);
  EXPECT_EQ(chip.Peek(SII9134_SYS_CTRL1), 0x37) << "isolation off leaves the chip running";
}

// Every routine stops at the same set-up step. Its diagnostics form a three-line chain, from
// I2cDisable up to the routine's own name.
TEST(SiI9134Phy, SetupFailureStopsEachRoutine) {
  testing::SimRig rig(sim::ChipVariant::Fpga(60));
  UsbDevice* dev = testing::OpenHdmi(rig);
  rig.chip().Find<sim::I2cMasterUnit>()->faults.busStuckBusy = true;
  const struct {
    const char* name;
    // PhyEnable takes more arguments than the others, so a lambda adapts it to this one-argument
    // signature.
    bool (*run)(UsbDevice*);
  } routines[] = {
      {"SiI9134PhyEnable", [](UsbDevice* d) { return SiI9134PhyEnable(d, testing::Mode1080p60(), 32, 5); }},
      {"SiI9134PhyDisable", SiI9134PhyDisable},
      {"SiI9134IsoEnable", SiI9134IsoEnable},
      {"SiI9134IsoDisable", SiI9134IsoDisable},
  };
  for (const auto& r : routines) {
    SCOPED_TRACE(r.name);
    rig.ClearDiag();
    rig.ClearTrace();
    EXPECT_FALSE(r.run(dev));
    EXPECT_EQ(rig.Diag(), "ERROR:  VgaI2cSetPort() failed calling I2cDisable()!\n"
                          "ERROR:  SiI9134i2cSetup() failed calling VgaI2cSetPort()\n"
                          "ERROR:  " + std::string(r.name) + "() failed calling SiI9134i2cSetup()\n");
    // No register write is traced, so nothing reaches the chip once set-up has failed.
    EXPECT_TRUE(rig.trace().Writes().empty());
  }
}

}  // namespace
}  // namespace zev
