// DcSetTiming on the virtual adapter: registers per timing, pixel depth and output
// port, the pixel clock, and the failure paths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "device/chip/registers.h"
#include "device/core/lib_context.h"
#include "device/video/display/display_controller.h"
#include "device/video/display/mode_table.h"
#include "device/video/edid/edid.h"
#include "sim/devices/monitor.h"
#include "sim/units/clock_unit.h"
#include "sim/units/display_controller_unit.h"
#include "tests/video/i2c_test_rig.h"

namespace zev {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using Writes = std::vector<std::pair<uint16_t, uint32_t>>;

// Dereferences the controller unit without a check, so the rig must carry one.
sim::DisplayControllerUnit& Dc(testing::SimRig& rig) { return *rig.chip().Find<sim::DisplayControllerUnit>(); }
// Reads back the frequency the simulated clock unit was last set to; the tests allow 0.5 percent
// either way.
uint64_t PixelClockHz(testing::SimRig& rig) { return rig.chip().Find<sim::ClockUnit>()->PixelClockHz(); }

// Assumes the index names a table row, since the lookup result is dereferenced without a check.
const DmtMode& Row(uint32_t index) { return *DmtModeRow(index); }

// 1366 x 767, a size no table row has.
constexpr DmtMode k1366x767 = {1366, 767, 60, 85500000, 1792, 1366, 426, 1436, 143, 798, 767, 31, 770, 3, 1, 1};

// An open device with the controller unblanked and running row 0.
UsbDevice* OpenRunning(testing::SimRig& rig) {
  // A non-fatal check, so a failing setup still hands back the device and the caller's own checks
  // report what follows.
  UsbDevice* dev = rig.Open();
  EXPECT_TRUE(DcSetTiming(dev, Row(0), 32, true, DC_PORT_DAC));
  // Clearing here keeps the setup call's accesses and messages out of what the caller inspects.
  rig.ClearTrace();
  rig.ClearDiag();
  return dev;
}

TEST(DcSetTiming, Row0OnTheDac) {
  testing::SimRig rig;
  UsbDevice* dev = rig.Open();
  EXPECT_TRUE(DcSetTiming(dev, Row(0), 32, true, DC_PORT_DAC));
  // Each word packs two values, each minus one, high half over low. DC_HSIZE 0x031F027F is 799
  // over 639: an 800-pixel line with 640 visible. DC_VSIZE 0x020C01DF gives 525 lines in all with
  // 480 visible. The frame length counts 3 bytes per pixel at 32 bpp.
  EXPECT_EQ(rig.trace().Writes(DC_HSIZE, DC_FRAME_LEN), (Writes{{DC_HSIZE, 0x031F027F},
                                                                {DC_HBLANK, 0x02870317},
                                                                {DC_HSYNC, 0x028F02EF},
                                                                {DC_VSIZE, 0x020C01DF},
                                                                {DC_VBLANK, 0x01E70204},
                                                                {DC_VSYNC, 0x01E901EB},
                                                                {DC_FRAME_LEN, 640 * 480 * 3}}));
  EXPECT_TRUE(Dc(rig).Enabled());
  EXPECT_FALSE(Dc(rig).Blanked());
  EXPECT_NEAR(static_cast<double>(PixelClockHz(rig)), 25175000.0, 25175000.0 * 0.005);
  // The clock configuration prints its request first, so the diagnostic text must open with that
  // line.
  EXPECT_THAT(rig.Diag(), ::testing::StartsWith(" Requested pixel clk = 25175000\n")) << "config_pix_clk's lines";
  EXPECT_THAT(rig.Diag(), ::testing::Not(HasSubstr("ERROR")));
}

TEST(DcSetTiming, StaysBlankedUnlessAskedToUnblank) {
  testing::SimRig rig;
  UsbDevice* dev = OpenRunning(rig);
  // Row 26 is the 1920x1080 row at 148.5 MHz. With unblank false the call ends with the controller
  // enabled but still blanked.
  EXPECT_TRUE(DcSetTiming(dev, Row(26), 32, false, DC_PORT_DAC));
  EXPECT_TRUE(Dc(rig).Enabled());
  EXPECT_TRUE(Dc(rig).Blanked());
  EXPECT_NEAR(static_cast<double>(PixelClockHz(rig)), 148500000.0, 148500000.0 * 0.005);
}

TEST(DcSetTiming, FrameLengths) {
  const struct {
    const char* name;
    sim::ChipVariant variant;
    // Forced low through stuck bits after open, so DcSetTiming reads the altered build number.
    uint32_t fpgaRevLow;  // FPGA_REV bits forced to 0
    DmtMode mode;
    uint32_t bpp;
    uint32_t length;
  } cases[] = {
      {"1920x1080 32 bpp silicon", sim::ChipVariant::SiliconRev1(), 0, Row(26), 32, 6220800},
      {"1366x767 8 bpp, rounded up", sim::ChipVariant::SiliconRev1(), 0, k1366x767, 8, 1047728},
      {"1366x767 16 bpp, rounded up", sim::ChipVariant::SiliconRev1(), 0, k1366x767, 16, 2095448},
      {"1920x1080 32 bpp FPGA 60", sim::ChipVariant::Fpga(60), 0, Row(26), 32, 6220800},
      // Builds before 54 keep 32-bit pixels in 4 bytes. The model's early builds lack
      // the clock manager, so a build-60 board reports build 48 here.
      {"1920x1080 32 bpp FPGA 48", sim::ChipVariant::Fpga(60), 0x0C, Row(26), 32, 8294400},
  };
  // At 8 bpp, 1366 x 767 is 1047722 bytes, written as 1047728; at 16 bpp, 2095444 becomes 2095448,
  // each the next multiple of 8. At 32 bpp, silicon and build 60 use 3 bytes per pixel (6220800)
  // while build 48 uses 4 (8294400). Clearing bits 0x0C turns 60 (0x3C) into 48 (0x30).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SimRig rig(c.variant);
    UsbDevice* dev = rig.Open();
    rig.chip().SetStuckBits(FPGA_REV, {.low = c.fpgaRevLow});
    EXPECT_TRUE(DcSetTiming(dev, c.mode, c.bpp, true, DC_PORT_DAC));
    EXPECT_EQ(rig.trace().Writes(DC_FRAME_LEN, DC_FRAME_LEN), (Writes{{DC_FRAME_LEN, c.length}}));
    // The simulated controller must also decode the depth it was given.
    EXPECT_EQ(Dc(rig).BitsPerPixel(), c.bpp);
  }
}

// Row 17 has bSyncPol1 0 and bSyncPol2 1, so each polarity bit shows where it lands.
TEST(DcSetTiming, ControlWordAndInterfacesPerPort) {
  // For every port the three interface controls are first zeroed in the order DAC, HDMI, DVO, and
  // the port's own words follow. On silicon, ports 1 and 9 to 11 get one more DVO write of 0x29 at
  // the end. Row 17's pol2 shows as 0x40 in control word 0xB48 and as 0x40000 in 0x40508 and
  // 0x40F48.
  const uint16_t DAC = DC_IF_DAC_CTRL, HDMI = DC_IF_HDMI_CTRL, DVO = DC_IF_DVO_CTRL;
  const Writes cleared = {{DAC, 0}, {HDMI, 0}, {DVO, 0}};
  const Writes siliconVga = {{DVO, 0x29}};
  const struct {
    uint32_t port;
    uint32_t ctrl;
    Writes interfaces;
    bool siliconRewritesDvo;
  } cases[] = {
      {0, 0xB48, {{DAC, 0x09}}, false},
      {1, 0x40508, {{DVO, 0x209}}, true},
      {2, 0x40508, {{DVO, 0x209}}, false},
      {3, 0xB48, {{HDMI, 0x09}}, false},
      {4, 0xB48, {{HDMI, 0x09}}, false},
      {5, 0xB48, {{HDMI, 0x09}}, false},
      {6, 0xB48, {{HDMI, 0x09}}, false},
      {7, 0xB48, {{DVO, 0x309}}, false},
      {8, 0xB48, {{DVO, 0x209}}, false},
      {9, 0x40F48, {{DVO, 0x209}, {HDMI, 0x209}, {DAC, 0x209}}, true},
      {10, 0x40F48, {{DVO, 0x209}, {HDMI, 0x209}, {DAC, 0x209}}, true},
      {11, 0x40F48, {{DVO, 0x209}, {HDMI, 0x209}, {DAC, 0x209}}, true},
      {12, 0xB48, {{DAC, 0x09}}, false},
  };
  for (const char* variant : {"rev1", "fpga60"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(variant) + " port " + std::to_string(c.port));
      testing::SimRig rig(*sim::ChipVariant::Parse(variant));
      UsbDevice* dev = rig.Open();
      EXPECT_TRUE(DcSetTiming(dev, Row(17), 32, true, c.port));
      const Writes ctrl = rig.trace().Writes(DC_CTRL, DC_CTRL);
      // A fatal check, so front() is never taken on an empty list.
      ASSERT_FALSE(ctrl.empty());
      EXPECT_EQ(ctrl.front().second, c.ctrl);
      Writes expected = cleared;
      expected.insert(expected.end(), c.interfaces.begin(), c.interfaces.end());
      // The extra DVO write is appended only for ports flagged siliconRewritesDvo, and only on
      // silicon.
      if (c.siliconRewritesDvo && rig.chip().Variant().IsSilicon()) expected.push_back(siliconVga.front());
      // The range runs from DAC to DVO, so it collects all three interface registers, HDMI
      // included.
      EXPECT_EQ(rig.trace().Writes(DAC, DVO), expected);
    }
  }
}

// Read the cases against each other. On the DAC, DC_CTRL 0xB08 gains 0x80 for pol1 and 0x40 for
// pol2 (0xB88, 0xBC8), while the interface word 0x01 gains 0x10 and 0x08 (0x11, 0x19). On the DVI
// port the control bits move to 0x80000 and 0x40000.
TEST(DcSetTiming, SyncPolarityBits) {
  const struct {
    uint32_t row;
    uint32_t port;
    uint32_t ctrl;
    uint32_t interface;
  } cases[] = {
      {0, DC_PORT_DAC, 0xB08, 0x01},         // both low
      {4, DC_PORT_DAC, 0xBC8, 0x19},         // both high
      {23, DC_PORT_DAC, 0xB88, 0x11},        // pol1 high only
      {23, DC_PORT_DVO_DVI, 0x80508, 0x211},
      {4, DC_PORT_DVO_DVI, 0xC0508, 0x219},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " port " + std::to_string(c.port));
    testing::SimRig rig;
    UsbDevice* dev = rig.Open();
    EXPECT_TRUE(DcSetTiming(dev, Row(c.row), 32, true, c.port));
    // front() is the first DC_CTRL write, the configuration word, which has the blank bit 0x100
    // set and the enable bit 0x1 clear.
    EXPECT_EQ(rig.trace().Writes(DC_CTRL, DC_CTRL).front().second, c.ctrl);
    // back() is the last interface write, the port's own word that follows the zeroing.
    EXPECT_EQ(rig.trace().Writes(DC_IF_DAC_CTRL, DC_IF_DVO_CTRL).back().second, c.interface);
  }
}

// Compares the full access lists, reads included, so port 4 must match port 3 access for access on
// both variants.
TEST(DcSetTiming, Port4ProgramsWhatPort3Does) {
  for (const char* variant : {"rev1", "fpga60"}) {
    SCOPED_TRACE(variant);
    std::vector<std::string> accesses[2];
    for (uint32_t port : {3u, 4u}) {
      testing::SimRig rig(*sim::ChipVariant::Parse(variant));
      UsbDevice* dev = OpenRunning(rig);
      EXPECT_TRUE(DcSetTiming(dev, Row(26), 32, true, port));
      accesses[port - 3] = testing::RegisterAccesses(rig.trace());
    }
    EXPECT_EQ(accesses[0], accesses[1]);
  }
}

// Depth is checked only after the blank (0xB09), the disable (0xB08) and the clock change. The
// clock already reads row 26's 148.5 MHz when 24 bpp is rejected, while the timing and interface
// registers stay untouched.
TEST(DcSetTiming, BadDepthFailsAfterBlankDisableAndClock) {
  testing::SimRig rig;
  UsbDevice* dev = OpenRunning(rig);
  EXPECT_FALSE(DcSetTiming(dev, Row(26), 24, true, DC_PORT_DAC));
  EXPECT_THAT(rig.Diag(), EndsWith("ERROR:  DcSetTiming() bad dwBpp=24, must be 8/16/32\n"));
  EXPECT_TRUE(Dc(rig).Blanked());
  EXPECT_FALSE(Dc(rig).Enabled());
  EXPECT_NEAR(static_cast<double>(PixelClockHz(rig)), 148500000.0, 148500000.0 * 0.005);
  EXPECT_EQ(rig.trace().Writes(DC_CTRL, DC_CTRL), (Writes{{DC_CTRL, 0xB09}, {DC_CTRL, 0xB08}}))
      << "only the blank and the disable";
  EXPECT_TRUE(rig.trace().Writes(DC_HSIZE, DC_IF_DVO_CTRL).empty());
}

// The cases follow DcSetTiming's order: blank, disable, clock manager, timing registers, enable,
// unblank. The first three fail before DC_HSIZE is written and the last two after it, which places
// the timing writes between the clock step and the enable. Each failing step prints its own
// message, followed by DcSetTiming's.
TEST(DcSetTiming, StopsAtTheFirstFailingStep) {
  const struct {
    const char* name;
    const char* variant;
    bool running;  // start from row 0 running, else from reset
    std::function<void(testing::SimRig&)> fault;
    std::vector<std::string> lines;  // the end of the captured text
    bool timingWritten;
  } cases[] = {
      {"never blanks", "rev1", true, [](testing::SimRig& r) { Dc(r).neverBlanks = true; },
       {"ERROR:  DcBlank() timeout, DC_STS=0x00030801, DC_CTRL=0x00000B09\n",
        "ERROR:  DcSetTiming() failed trying to blank display\n"},
       false},
      {"keeps running", "rev1", true,
       [](testing::SimRig& r) { r.chip().SetStuckBits(DC_STS, {.high = DC_STS_RUNNING}); },
       {"ERROR:  DcDisable() timeout, DC_STS=0x00030101\n", "ERROR:  DcSetTiming() failed trying to disable display\n"},
       false},
      {"clock manager never locks", "fpga60", false,
       [](testing::SimRig& r) { r.chip().Find<sim::ClockUnit>()->dcmNeverLocks = true; },
       {"ERROR:  DcSetTiming() failed calling VoskarSetDCM()\n"}, false},
      {"never runs", "rev1", false, [](testing::SimRig& r) { Dc(r).neverEnables = true; },
       {"ERROR:  DcEnable() timeout, DC_STS=0x00030100\n", "ERROR:  DcSetTiming() failed trying to enable display\n"},
       true},
      {"stays blanked", "rev1", false,
       [](testing::SimRig& r) { r.chip().SetStuckBits(DC_STS, {.high = DC_STS_BLANKED}); },
       {"ERROR:  DcUnblank() timeout, DC_STS=0x00030101\n", "ERROR:  DcSetTiming() failed trying to unblank display\n"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SimRig rig(*sim::ChipVariant::Parse(c.variant));
    UsbDevice* dev = c.running ? OpenRunning(rig) : rig.Open();
    c.fault(rig);
    EXPECT_FALSE(DcSetTiming(dev, Row(26), 32, true, DC_PORT_DAC));
    std::string tail;
    for (const std::string& line : c.lines) tail += line;
    EXPECT_THAT(rig.Diag(), EndsWith(tail));
    // One DC_HSIZE write when the failure comes after the timing step, none when it comes before.
    EXPECT_EQ(rig.trace().Writes(DC_HSIZE, DC_HSIZE).size(), c.timingWritten ? 1u : 0u);
  }
}

// Every position is programmed minus one into 12 bits; a timing outside that range is
// refused before the controller is touched.
TEST(DcSetTiming, RefusesTimingsTheControllerCannotHold) {
  // Row 26 widened to 3840 with 4400 pixels per line. 4400 minus one is 4399, above the 4095 that
  // 12 bits hold. Zero totals are refused as well, since zero minus one cannot be held.
  DmtMode tooWide = Row(26);
  tooWide.dwWidth = 3840;
  tooWide.dwHTotal = 4400;
  const struct {
    const char* name;
    DmtMode mode;
    const char* diag;
  } cases[] = {
      {"zero totals", DmtMode{}, "ERROR:  DcSetTiming() timing 0x0 does not fit the display controller\n"},
      {"4400 pixels per line", tooWide, "ERROR:  DcSetTiming() timing 3840x1080 does not fit the display controller\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SimRig rig;
    UsbDevice* dev = OpenRunning(rig);
    EXPECT_FALSE(DcSetTiming(dev, c.mode, 32, true, DC_PORT_DAC));
    EXPECT_EQ(rig.Diag(), c.diag);
    // No event at all, not even a read, so the range check comes before the adapter is touched.
    EXPECT_TRUE(rig.trace().Events().empty());
  }
}

// The monitor's own timing, read from its EDID, is what the controller then scans out.
TEST(DcSetTiming, MonitorTimingReachesTheScanOut) {
  testing::SimRig rig;
  // Attaches a simulated monitor on Port1, so the EDID read has a source.
  sim::ConnectMonitor(testing::I2cUnit(rig), sim::MonitorBus::Port1);
  UsbDevice* dev = rig.Open();
  DmtMode mode{};
  // Zero means the preferred mode was parsed. DcSetTiming then takes the context's gEdidMode.
  ASSERT_EQ(EdidGetPreferredMode(rig.ctx(), &mode), 0);
  EXPECT_TRUE(DcSetTiming(dev, rig.ctx().gEdidMode, 32, true, DC_PORT_HDMI_AUTO));

  sim::DisplayControllerUnit& dc = Dc(rig);
  const sim::DcTiming t = dc.Timing();
  // Read back from the simulated controller's decoded registers: the monitor's 1920x1080 with 2200
  // pixels per line and 1125 lines.
  EXPECT_EQ(std::vector<uint32_t>({t.width, t.height, t.hTotal, t.vTotal, t.hBlankStart, t.hBlankEnd, t.hSyncStart,
                                   t.hSyncEnd, t.vBlankStart, t.vBlankEnd, t.vSyncStart, t.vSyncEnd}),
            std::vector<uint32_t>({1920, 1080, 2200, 1125, 1920, 2200, 2008, 2052, 1080, 1125, 1084, 1089}));
  EXPECT_EQ(dc.BitsPerPixel(), 32u);
  // 32 bpp is stored in 3 bytes per pixel, which matches the frame length checked next.
  EXPECT_EQ(dc.BytesPerPixel(), 3u);
  EXPECT_EQ(dc.FrameLength(), 1920u * 1080 * 3);
  EXPECT_EQ(dc.FrameBufferBase(), 0u);
  // The automatic HDMI port enables only the HDMI interface, with both sync polarities high for
  // this monitor and the DVO-style flag off.
  const sim::DcInterfaceControl hdmi = dc.Interface(sim::DcInterface::Hdmi);
  EXPECT_TRUE(hdmi.enabled);
  EXPECT_TRUE(hdmi.syncPol1);
  EXPECT_TRUE(hdmi.syncPol2);
  EXPECT_FALSE(hdmi.dvoStyle);
  EXPECT_FALSE(dc.Interface(sim::DcInterface::Dac).enabled);
  EXPECT_FALSE(dc.Interface(sim::DcInterface::Dvo).enabled);
  EXPECT_TRUE(dc.Enabled());
  EXPECT_FALSE(dc.Blanked());
}

}  // namespace
}  // namespace zev
