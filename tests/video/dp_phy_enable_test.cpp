// The DisplayPort transmitter: power-up, link training, video and audio in both modes,
// power-down, and the flag that tells the mode set the transmitter drives video.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "device/chip/registers.h"
#include "device/video/displayport/anx9805.h"
#include "device/video/displayport/dp_phy.h"
#include "sim/units/i2c_master_unit.h"
#include "tests/video/transmitter_test_rig.h"

namespace zev {
namespace {

using testing::CountOf;
using testing::DpRig;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Log = std::vector<sim::Anx9805::RegisterWrite>;

// Separator printed before each register dump and before the DPCD dump.
constexpr const char* kRule = "===============================================================\n";
constexpr const char* kRegisterDump = "Analogix ANX9805 Registers:\n";
// 1024x768 at 60 Hz with a 65 MHz pixel clock.
constexpr DmtMode kRow8{1024, 768, 60, 65000000, 1344, 1024, 320, 1048, 136, 806, 768, 38, 771, 6, 0, 0};
// Printed by the audio enable when no S/PDIF clock is seen; the default rig has none, so even a
// successful DisplayPort enable prints it.
constexpr const char* kNoSpdif = "SPDIF CLK was NOT detected!\n";
constexpr const char* kHdmiAudioNote = "NOTE: HDMI audio needs the S/PDIF input of the ANX9805 fitted on the board\n";

// The writes of one DPCD read at `address`.
Log DpcdRead(uint32_t address) {
  // The address is split low byte first into 0xE6, 0xE7 and 0xE8; for example 0x002 gives 0x02,
  // 0x00, 0x00. The remaining writes are the same for every address.
  return {{0x70, 0xE6, static_cast<uint8_t>(address)},
          {0x70, 0xE7, static_cast<uint8_t>(address >> 8)},
          {0x70, 0xE8, static_cast<uint8_t>(address >> 16)},
          {0x70, 0xE5, 0x09},
          {0x70, 0xE5, 0x19},
          {0x70, 0xE9, 0x01}};
}

// Joins the logs in the order given.
Log Concat(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(DpPowerUp, ResetThenPowerInEachMode) {
  {
    DpRig t;
    EXPECT_TRUE(DpPwrUp(t.dev));
    // DisplayPort mode writes 0x00 to 0x05 twice and leaves the link powered.
    EXPECT_EQ(
        t.anx.WriteLog(),
        (Log{{0x72, 0x06, 0x02}, {0x72, 0x06, 0x00}, {0x72, 0x07, 0x40}, {0x72, 0x05, 0x00}, {0x72, 0x05, 0x00}}));
    EXPECT_TRUE(t.anx.LinkPowered());
    EXPECT_EQ(t.rig.Diag(), "");
  }
  {
    DpRig t;
    EXPECT_TRUE(DpHdmiModePwrUp(t.dev));
    // HDMI mode writes 0x01 to 0x05 and then sets 0xE2 and 0xE4; the chip is powered but its link
    // is not.
    EXPECT_EQ(t.anx.WriteLog(), (Log{{0x72, 0x06, 0x02},
                                     {0x72, 0x06, 0x00},
                                     {0x72, 0x07, 0x40},
                                     {0x72, 0x05, 0x01},
                                     {0x72, 0xE2, 0x06},
                                     {0x72, 0xE4, 0x00}}));
    EXPECT_TRUE(t.anx.Powered());
    EXPECT_FALSE(t.anx.LinkPowered());
    // HDMI power-up reports the value it wrote to 0xE2.
    EXPECT_EQ(t.rig.Diag(), " DpHdmiModePwrUp() 0x72:0xe2=0x06\n");
  }
}

TEST(DpPhyEnableDPMode, TrainsAtTheSinksMaximumLink) {
  // Rate and lane bytes as the sink reports them; the lane byte is written to 0xA1 unchanged, high
  // bit included (0x84, 0x82).
  const struct { uint8_t rate, lanes; } sinks[] = {{0x0A, 0x84}, {0x06, 0x82}, {0x0A, 0x01}};
  for (const auto& sink : sinks) {
    SCOPED_TRACE(::testing::Message() << std::hex << "rate " << +sink.rate << " lanes " << +sink.lanes);
    DpRig t;
    t.anx.SetSinkCapabilities(sink.rate, sink.lanes);
    EXPECT_TRUE(DpPhyEnableDPMode(t.dev, kRow8, 32));
    // Only the 0x70 writes: reads of DPCD 0x001 and 0x002 come first, then training uses the
    // sink's own lane byte and rate byte, so the link trains at the sink's maximum.
    EXPECT_EQ(t.anx.WriteLog(0x70), Concat({DpcdRead(0x001),
                                            DpcdRead(0x002),
                                            {{0x70, 0xA1, sink.lanes},
                                             {0x70, 0xA0, sink.rate},
                                             {0x70, 0xA3, 0},
                                             {0x70, 0xA4, 0},
                                             {0x70, 0xA5, 0},
                                             {0x70, 0xA6, 0},
                                             {0x70, 0xA8, 0x01},
                                             {0x70, 0x86, 0x00},
                                             {0x70, 0x86, 0x01}}}));
    EXPECT_EQ(t.anx.TrainedLink(), (sim::Anx9805::Link{sink.rate, sink.lanes}));
    EXPECT_TRUE(t.anx.VideoEnabled());
    EXPECT_EQ(t.anx.Peek(0x72, 0x09), 0x20) << "DisplayPort output";
    EXPECT_TRUE(t.anx.DpAudioEnabled());
    EXPECT_FALSE(t.anx.HdmiMode());
    EXPECT_TRUE(t.rig.ctx().gDpVideoOn);
    // Apart from the S/PDIF line, a successful enable prints nothing.
    EXPECT_EQ(t.rig.Diag(), kNoSpdif);
  }
}

TEST(DpPhyEnableDPMode, PowersUpBeforeTraining) {
  DpRig t;
  ASSERT_TRUE(DpPhyEnableDPMode(t.dev, kRow8, 32));
  // The first five 0x72 writes equal DpPwrUp's log; 0x08=0x00 and a further 0x05=0x00 follow.
  const Log system = t.anx.WriteLog(0x72);
  ASSERT_GE(system.size(), 7u);
  EXPECT_EQ(Log(system.begin(), system.begin() + 7), (Log{{0x72, 0x06, 0x02},
                                                          {0x72, 0x06, 0x00},
                                                          {0x72, 0x07, 0x40},
                                                          {0x72, 0x05, 0x00},
                                                          {0x72, 0x05, 0x00},
                                                          {0x72, 0x08, 0x00},
                                                          {0x72, 0x05, 0x00}}));
  // Entry 7 of the full log is the first DPCD read, so the seven power-up writes come first with
  // nothing interleaved.
  EXPECT_EQ(t.anx.WriteLog().at(7), (sim::Anx9805::RegisterWrite{0x70, 0xE6, 0x01})) << "then the DPCD";
}

// Each failure prints its line, then the register dump and the DPCD dump.
TEST(DpPhyEnableDPMode, TrainingFailures) {
  const struct {
    const char* name;
    std::function<void(sim::Anx9805&)> fault;
    std::string line;
  } cases[] = {
      {"training result 0x02", [](sim::Anx9805& a) { a.trainingResult = 0x02; },
       "ERROR:  DpPhyEnableDPMode() link training failed reg 0xA8 = 0x00000002\n"},
      {"lane count the sink lacks", [](sim::Anx9805& a) { a.PokeDpcd(0x002, 0x83); },
       "ERROR:  DpPhyEnableDPMode() link training failed reg 0xA8 = 0x00000002\n"},
      {"PLL not locked", [](sim::Anx9805& a) { a.pllLocks = false; },
       "ERROR:  DpPhyEnableDPMode() PLL not locked after link training reg 0xB0 = 0x00000000\n"},
      {"training never ends", [](sim::Anx9805& a) { a.trainingNeverEnds = true; },
       "ERROR:  DpPhyEnableDPMode() timed out 1 Sec for training done\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DpRig t;
    c.fault(t.anx);
    // Set beforehand so the test shows that a failed enable leaves the flag alone.
    t.rig.ctx().gDpVideoOn = true;
    EXPECT_FALSE(DpPhyEnableDPMode(t.dev, kRow8, 32));
    const std::string& text = t.rig.Diag();
    // The dump starts with the 0x70 target; the check below places the DPCD dump after the 0x7A
    // part.
    EXPECT_THAT(text, StartsWith(c.line + kRule + kRegisterDump + "TAR 0x70\n"));
    const size_t dpcd = text.find(std::string(kRule) + "DPCD:\nReceiver Capability Field\n [0x0000] = 0x11; ");
    EXPECT_NE(dpcd, std::string::npos);
    EXPECT_GT(dpcd, text.find("TAR 0x7A"));
    EXPECT_THAT(text, ::testing::EndsWith(" [0x0270] = 0x00; \n"));
    EXPECT_EQ(CountOf(text, kRegisterDump), 1u);
    // Every register and DPCD entry printed across both dumps: 3 * 256 + 146 = 914 lines of the
    // form "] = 0x".
    EXPECT_EQ(CountOf(text, "] = 0x"), 3u * 256 + 146);
    EXPECT_FALSE(t.anx.VideoEnabled());
    EXPECT_TRUE(t.rig.ctx().gDpVideoOn) << "video was never switched, so the flag is as it was";
  }
}

TEST(DpPhyEnableDPMode, NoSink) {
  DpRig t;
  // With no sink, the DPCD read reports a data count of 0 instead of 1.
  t.anx.sinkConnected = false;
  EXPECT_FALSE(DpPhyEnableDPMode(t.dev, kRow8, 32));
  const std::string& text = t.rig.Diag();
  const std::string count = "ERROR: Anx9805ReadDpcdDW() data count not 1=0x00000000\n";
  EXPECT_THAT(text, StartsWith(count + kRule + kRegisterDump));
  const std::string failed = "ERROR:  DpPhyEnableDPMode() failed calling Anx9805ReadDpcdDW()\n";
  const size_t line = text.find(failed);
  ASSERT_NE(line, std::string::npos);
  // The routine's own dump follows its failure line directly.
  EXPECT_EQ(text.find(std::string(kRule) + kRegisterDump, line), line + failed.size()) << "the dump follows the line";
  // The read's dump, the routine's dump, and the DPCD dump's first read with its dump.
  EXPECT_EQ(CountOf(text, kRegisterDump), 3u);
  // The count error appears twice: once for the capability read and once for the DPCD dump's first
  // read.
  EXPECT_EQ(CountOf(text, count), 2u);
  // The DPCD dump's heading runs straight into the count error, so the dump stops at its first
  // read.
  EXPECT_EQ(CountOf(text, "DPCD:\nReceiver Capability Field" + count), 1u);
  // No writes to 0xA0 through 0xA8 happen.
  for (const auto& w : t.anx.WriteLog(0x70)) {
    EXPECT_TRUE(w.reg < 0xA0 || w.reg > 0xA8) << "no training without the sink's capabilities";
  }
}

TEST(DpPhyEnableDPMode, FailsOnAnFpgaBoard) {
  // On an FPGA variant the transmitter's port number is 4, which VgaI2cSetPort rejects.
  DpRig t(sim::ChipVariant::Fpga(103));
  EXPECT_FALSE(DpPhyEnableDPMode(t.dev, kRow8, 32));
  const std::string badPort =
      "ERROR:  VgaI2cSetPort() bad dwPort=4, s/b 0-3\n"
      "ERROR:  Anx9805i2cSetup() failed calling VgaI2cSetPort()\n";
  // The register dump fails right after printing its "TAR 0x70" header, because its own bus set-up
  // fails the same way.
  const std::string showRegs = std::string(kRule) + kRegisterDump + "TAR 0x70" + badPort +
                               "ERROR:  Anx9805ShowRegs() failed calling Anx9805i2cSetup()\n";
  // The whole output, in order: the power-up failure chain, the routine's line, its failed dump,
  // then the DPCD dump, which fails on its first read and ends with another failed dump and a
  // newline.
  EXPECT_EQ(t.rig.Diag(), badPort + "ERROR:  DpPwrUp() failed calling Anx9805i2cSetup()\n" +
                              "ERROR:  DpPhyEnableDPMode() failed calling DpPwrUp()\n" + showRegs + kRule +
                              "DPCD:\nReceiver Capability Field" + badPort +
                              "ERROR:  Anx9805ReadDpcdDw() failed calling Anx9805i2cSetup()\n" + showRegs + "\n");
}

// On FPGA boards the transmitter's I2C port does not exist: every routine fails there
// before anything reaches the bus.
TEST(DpPhy, EveryRoutineFailsAtPort4OnAnFpgaBoard) {
  // Declared outside the table because the lambdas capture them by reference.
  std::array<uint8_t, kDpEdidBlockSize> edid{};
  uint32_t value = 0;
  const struct {
    const char* name;
    std::function<bool(UsbDevice*)> run;
  } routines[] = {
      {"Anx9805i2cSetup", [](UsbDevice* d) { return Anx9805i2cSetup(d, 0x72); }},
      {"Anx9805ReadDpcdDW", [&](UsbDevice* d) { return Anx9805ReadDpcdDW(d, 0, &value); }},
      {"DpDumpDpcd", [](UsbDevice* d) { return DpDumpDpcd(d); }},
      {"DpPwrUp", [](UsbDevice* d) { return DpPwrUp(d); }},
      {"DpHdmiModePwrUp", [](UsbDevice* d) { return DpHdmiModePwrUp(d); }},
      {"DpEnableVideo", [](UsbDevice* d) { return DpEnableVideo(d, true); }},
      {"DpEnableAudio", [](UsbDevice* d) { return DpEnableAudio(d, false); }},
      {"DpPhyEnableDPMode", [](UsbDevice* d) { return DpPhyEnableDPMode(d, kRow8, 32); }},
      {"DpPhyEnableHdmiMode", [](UsbDevice* d) { return DpPhyEnableHdmiMode(d, kRow8, 32); }},
      {"DpPhyDisable", [](UsbDevice* d) { return DpPhyDisable(d); }},
      {"DpDdcReadEDID", [&](UsbDevice* d) { return DpDdcReadEDID(d, edid); }},
  };
  for (const auto& r : routines) {
    SCOPED_TRACE(r.name);
    DpRig t(sim::ChipVariant::Fpga(103));
    EXPECT_FALSE(r.run(t.dev));
    EXPECT_THAT(t.rig.Diag(), HasSubstr("ERROR:  VgaI2cSetPort() bad dwPort=4, s/b 0-3\n"));
    // No I2C_SEL write at all: every routine stops before it selects a bus.
    EXPECT_TRUE(t.rig.trace().Writes(I2C_SEL, I2C_SEL).empty());
    EXPECT_TRUE(t.anx.WriteLog().empty());
  }
}

TEST(DpEnableVideo, InputBitMappingPerMode) {
  const struct {
    bool dpMode;
    std::vector<std::pair<uint8_t, uint8_t>> map;  // register, value; all others 0x40-0x6F are 0
    uint8_t output;
  } cases[] = {
      {true, {{0x40, 2}, {0x41, 3}, {0x4E, 16}, {0x4F, 26}, {0x5D, 40}}, 0x20},
      {false, {{0x40, 4}, {0x47, 11}, {0x48, 14}, {0x4B, 17}, {0x4C, 28}, {0x53, 35}, {0x54, 38}, {0x57, 41}}, 0x10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpMode ? "DisplayPort" : "HDMI");
    DpRig t;
    t.PowerUp();
    // Preset to 0xFF so that a register the enable does not write cannot pass the zero check
    // below.
    for (uint32_t reg = 0x40; reg <= 0x6F; ++reg) t.anx.Poke(0x72, static_cast<uint8_t>(reg), 0xFF);
    // Preset to 0x01; the enable must leave 0x0F there.
    t.anx.Poke(0x72, 0x0A, 0x01);
    EXPECT_TRUE(DpEnableVideo(t.dev, c.dpMode));
    // Monotonic runs between the listed end points.
    for (size_t i = 0; i + 1 < c.map.size(); ++i) {
      const auto [reg, value] = c.map[i];
      const auto [nextReg, nextValue] = c.map[i + 1];
      // A run is checked only where the value step equals the register step. In HDMI mode, 0x40=4
      // to 0x47=11 is a run (7 and 7), while 0x47=11 to 0x48=14 (3 against 1) is skipped.
      if (nextValue - value == nextReg - reg) {
        for (uint8_t r = reg; r < nextReg; ++r) EXPECT_EQ(t.anx.Peek(0x72, r), value + (r - reg)) << std::hex << +r;
      }
    }
    for (const auto& [reg, value] : c.map) EXPECT_EQ(t.anx.Peek(0x72, reg), value) << std::hex << +reg;
    const uint8_t lastMapped = c.map.back().first;
    // Every register after the last listed one, up to 0x6F, must be cleared to 0.
    for (uint32_t reg = lastMapped + 1u; reg <= 0x6F; ++reg) {
      EXPECT_EQ(t.anx.Peek(0x72, static_cast<uint8_t>(reg)), 0) << std::hex << reg;
    }
    EXPECT_EQ(t.anx.Peek(0x72, 0x0A), 0x0F);
    EXPECT_EQ(t.anx.Peek(0x72, 0x09), c.output);
    EXPECT_EQ(t.anx.Peek(0x72, 0x08), 0x85);
    const Log log = t.anx.WriteLog();
    ASSERT_GE(log.size(), 2u);
    // Video is switched off before the input mapping is written; 0x08 ends at 0x85.
    EXPECT_EQ(log[0], (sim::Anx9805::RegisterWrite{0x72, 0x08, 0x00})) << "video off first";
    EXPECT_EQ(log[1], (sim::Anx9805::RegisterWrite{0x72, 0x08, 0x04}));
    EXPECT_TRUE(t.rig.ctx().gDpVideoOn);
  }
}

TEST(DpEnableAudio, SpdifDetectionIsReportedButNeverFails) {
  const struct {
    bool clock, audio;
    std::string lines;
  } inputs[] = {
      {false, false, kNoSpdif},
      {false, true, kNoSpdif},
      {true, false, "SPDIF CLK was detected!\nSPDIF audio was NOT detected!\n"},
      {true, true, "SPDIF CLK was detected!\nSPDIF audio was detected!\n"},
  };
  for (const bool dpMode : {true, false}) {
    for (const auto& in : inputs) {
      SCOPED_TRACE(::testing::Message() << (dpMode ? "DP" : "HDMI") << " clock " << in.clock << " audio " << in.audio);
      DpRig t;
      t.PowerUp();
      t.anx.spdifClock = in.clock;
      t.anx.spdifAudio = in.audio;
      EXPECT_TRUE(DpEnableAudio(t.dev, dpMode));
      if (dpMode) {
        // In DisplayPort mode the audio write to 0x36 is made between the 0x86 writes of 0x00 and
        // 0x01.
        EXPECT_EQ(t.anx.WriteLog(), (Log{{0x70, 0x86, 0x00}, {0x72, 0x36, 0x80}, {0x70, 0x86, 0x01}}));
        EXPECT_TRUE(t.anx.DpAudioEnabled());
        EXPECT_EQ(t.rig.Diag(), in.lines);
      } else {
        EXPECT_EQ(t.anx.WriteLog(),
                  (Log{{0x7A, 0x09, 0x00}, {0x72, 0x36, 0x80}, {0x7A, 0x08, 0x01}, {0x7A, 0x09, 0x80}}));
        EXPECT_TRUE(t.anx.HdmiAudioEnabled());
        // HDMI mode always adds the note about the S/PDIF input.
        EXPECT_EQ(t.rig.Diag(), in.lines + kHdmiAudioNote);
      }
    }
  }
}

TEST(DpPhyEnableHdmiMode, SetsUpTheHdmiCore) {
  DpRig t;
  t.ConnectMonitor(testing::DataEdid("hp-lp2275w-dp.bin"));
  // Cleared first so the test shows that the HDMI enable sets the flag.
  t.rig.ctx().gDpVideoOn = false;
  EXPECT_TRUE(DpPhyEnableHdmiMode(t.dev, kRow8, 32));
  // The routine's progress lines are compared word for word, as printed.
  EXPECT_EQ(t.rig.Diag(),
            std::string(" DpHdmiModePwrUp() 0x72:0xe2=0x06\n"
                        "EDID read\n"
                        "Apply soft reset to TXPLL and TMDS\n"
                        " enable HDMI mode rather than DVI mode in HDMI reg\n"
                        "4096UL for N is val which works for Sii HDMI but not good for ANX on HP 2159m display\n"
                        "6272UL for N is recommended val for 44.1KHz but not good for 44.1. but works great on 48KHz "
                        "on HP 2159m display\n"
                        "BUGBUG try 6144UL for N, recommended val for 48KHz, but works good for both 44.1 & 48 KHz\n"
                        " 10/12/2010 as per Analogix emial, setup AVI packe\n") +
                kNoSpdif + kHdmiAudioNote);
  // The HDMI core: soft reset, HDMI mode, N = 6144, then the AVI packet over the same bytes.
  const Log hdmi = t.anx.WriteLog(0x7A);
  // The slice starts at the first write of 0x03 to 0x00 and runs to the end of the 0x7A log.
  const Log core(std::find(hdmi.begin(), hdmi.end(), sim::Anx9805::RegisterWrite{0x7A, 0x00, 0x03}), hdmi.end());
  EXPECT_EQ(core, (Log{{0x7A, 0x00, 0x03},
                       {0x7A, 0x00, 0x00},
                       {0x7A, 0x02, 0x02},
                       {0x7A, 0x64, 0x40},
                       {0x7A, 0x71, 0x03},
                       {0x7A, 0x72, 0x00},
                       {0x7A, 0x73, 0x18},
                       {0x7A, 0x74, 0x00},
                       {0x7A, 0x70, 0x82},
                       {0x7A, 0x71, 0x02},
                       {0x7A, 0x72, 0x0D},
                       {0x7A, 0x73, 0x6E},
                       {0x7A, 0x74, 0x11},
                       {0x7A, 0x09, 0x00},
                       {0x7A, 0x08, 0x01},
                       {0x7A, 0x09, 0x80}}));
  EXPECT_TRUE(t.anx.HdmiMode());
  EXPECT_TRUE(t.anx.VideoEnabled());
  EXPECT_EQ(t.anx.Peek(0x72, 0x09), 0x10) << "HDMI output";
  EXPECT_TRUE(t.anx.HdmiAudioEnabled());
  // HDMI mode trains no DisplayPort link.
  EXPECT_FALSE(t.anx.TrainedLink());
  EXPECT_TRUE(t.rig.ctx().gDpVideoOn);
}

TEST(DpPhyEnableHdmiMode, NoMonitorOnTheConnector) {
  DpRig t;
  EXPECT_FALSE(DpPhyEnableHdmiMode(t.dev, kRow8, 32));
  const std::string& text = t.rig.Diag();
  EXPECT_THAT(text, StartsWith(std::string(" DpHdmiModePwrUp() 0x72:0xe2=0x06\n"
                                           "ERROR:  DpDdcReadEDID() timed out. DDC_STS=0x00000012\n") +
                               kRule + kRegisterDump));
  EXPECT_EQ(CountOf(text, kRegisterDump), 2u) << "the EDID read's dump and the routine's";
  // "EDID read" is printed only after a successful read.
  EXPECT_EQ(text.find("EDID read\n"), std::string::npos);
  EXPECT_FALSE(t.anx.VideoEnabled());
  // The flag stays false, as it was at load.
  EXPECT_FALSE(t.rig.ctx().gDpVideoOn);
}

TEST(DpPhyDisable, PowersDownAndClearsTheVideoFlag) {
  DpRig t;
  ASSERT_TRUE(DpPhyEnableDPMode(t.dev, kRow8, 32));
  // Cleared after the enable so that only the disable's writes and output are checked.
  t.anx.ClearWriteLog();
  t.rig.ClearDiag();
  EXPECT_TRUE(DpPhyDisable(t.dev));
  // A single write: 0x80 to 0x05.
  EXPECT_EQ(t.anx.WriteLog(), (Log{{0x72, 0x05, 0x80}}));
  EXPECT_FALSE(t.anx.Powered());
  EXPECT_FALSE(t.anx.VideoEnabled());
  EXPECT_FALSE(t.rig.ctx().gDpVideoOn);
  EXPECT_EQ(t.rig.Diag(), "");
}

// gDpVideoOn: false at load, true from a completed DpEnableVideo (in either mode) until
// DpPhyDisable, which clears it even when it fails; a DpEnableVideo that fails clears it.
TEST(DpVideoFlag, Transitions) {
  DpRig t;
  // The rig's I2C master unit, used below to inject a stuck bus.
  auto& i2c = *t.rig.chip().Find<sim::I2cMasterUnit>();
  // A reference, so the routines' changes to the flag show up here and can be set by the test.
  bool& on = t.rig.ctx().gDpVideoOn;
  EXPECT_FALSE(on) << "at load";

  EXPECT_TRUE(DpPhyEnableDPMode(t.dev, kRow8, 32));
  EXPECT_TRUE(on);
  EXPECT_TRUE(DpPhyDisable(t.dev));
  EXPECT_FALSE(on);

  t.ConnectMonitor(testing::DataEdid("hp-lp2275w-dp.bin"));
  EXPECT_TRUE(DpPhyEnableHdmiMode(t.dev, kRow8, 32));
  EXPECT_TRUE(on);

  // With the bus stuck busy, the transmitter's bus set-up fails before any register is written.
  i2c.faults.busStuckBusy = true;
  EXPECT_FALSE(DpEnableVideo(t.dev, true));
  EXPECT_FALSE(on) << "a failed enable";
  // Set by hand so the failed disable below has something to clear.
  on = true;
  EXPECT_FALSE(DpPhyDisable(t.dev));
  EXPECT_THAT(t.rig.Diag(), ::testing::EndsWith("ERROR:  DpPhyDisable() failed calling Anx9805i2cSetup()\n"));
  EXPECT_FALSE(on) << "a failed disable";
  EXPECT_TRUE(t.anx.VideoEnabled()) << "the transmitter itself was never reached";
}

}  // namespace
}  // namespace zev
