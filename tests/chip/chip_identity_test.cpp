#include "device/chip/chip_identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/chip/registers.h"
#include "device/usb/register_access.h"
#include "tests/support/sim_rig.h"

namespace zev {
namespace {

struct IdentityCase {
  const char* variant;
  bool failFpgaRead;
  bool silicon, revA0, hdmiAssist, packed24;
  uint32_t assistMode;
};

TEST(ChipIdentity, ByVariant) {
  const IdentityCase cases[] = {
      {"a0", false, true, true, false, true, 1},
      {"rev1", false, true, false, true, true, 2},
      {"fpga53", false, false, false, false, false, 0},
      {"fpga60", false, false, false, false, true, 0},
      {"fpga66", false, false, false, false, true, 1},
      {"fpga102", false, false, false, false, true, 1},
      {"fpga103", false, false, false, false, true, 2},
      {"fpga127", false, false, false, false, true, 2},
      {"fpga128", false, false, false, true, true, 2},
      // A failed FPGA_REV read gives the marker: an FPGA of build >= 128.
      {"rev1", true, false, false, true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + (c.failFpgaRead ? " with FPGA_REV failing" : ""));
    testing::SimRig rig(*sim::ChipVariant::Parse(c.variant));
    UsbDevice* dev = rig.Open();
    if (c.failFpgaRead) rig.adapter().faults().failAddresses.insert(FPGA_REV);
    EXPECT_EQ(IsSiliconChip(dev), c.silicon);
    EXPECT_EQ(IsSiliconRevA0(dev), c.revA0);
    EXPECT_EQ(HasHdmiAssist(dev), c.hdmiAssist);
    EXPECT_EQ(HasPacked24Bpp(dev), c.packed24);
    EXPECT_EQ(I2cGetAssistMode(dev), c.assistMode);
  }
}

TEST(ChipIdentity, RevisionAndBuildNumbers) {
  testing::SimRig a0(sim::ChipVariant::SiliconA0());
  EXPECT_EQ(ChipRevision(a0.Open()), 0u);
  EXPECT_EQ(FpgaRevision(a0.dev()), 0u);
  testing::SimRig fpga(sim::ChipVariant::Fpga(110));
  EXPECT_EQ(FpgaRevision(fpga.Open()), 110u);
  fpga.adapter().faults().failAddresses.insert(ID_REV);
  EXPECT_EQ(ChipRevision(fpga.dev()), 0xFFFFu) << "the marker's low half";
}

// The questions read the identity words once and then answer from the record kept with
// the device; a read that failed is not kept, so the next question reads again.
TEST(ChipIdentity, QuestionsReadTheIdentityWordsOnce) {
  const struct {
    const char* variant;
    bool failFpgaRead;
    std::vector<uint16_t> reads;  // by all five questions, twice over
    size_t failedAttempts;
  } cases[] = {
      {"rev1", false, {FPGA_REV, ID_REV}, 0},
      {"fpga110", false, {FPGA_REV}, 0},
      // Every question tries FPGA_REV again; the marker says FPGA, so ID_REV is not read.
      {"rev1", true, {}, 10 * kRegTransferAttempts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + (c.failFpgaRead ? " with FPGA_REV failing" : ""));
    testing::SimRig rig(*sim::ChipVariant::Parse(c.variant));
    UsbDevice* dev = rig.Open();
    if (c.failFpgaRead) rig.adapter().faults().failAddresses.insert(FPGA_REV);
    for (int round = 0; round < 2; ++round) {
      IsSiliconChip(dev);
      IsSiliconRevA0(dev);
      HasHdmiAssist(dev);
      HasPacked24Bpp(dev);
      I2cGetAssistMode(dev);
    }
    EXPECT_EQ(rig.trace().ReadAddresses(), c.reads);
    const auto& events = rig.trace().Events();
    EXPECT_EQ(static_cast<size_t>(std::count_if(events.begin(), events.end(),
                                                [](const sim::TraceEvent& e) {
                                                  return e.kind == sim::TraceEvent::Kind::Failed && e.address == FPGA_REV;
                                                })),
              c.failedAttempts);
    EXPECT_EQ(dev->chipKnown, !c.failFpgaRead);
  }
}

// One table decodes the identity words for the library and the virtual adapter: what
// the library keeps after asking a virtual chip equals what the chip's variant says.
TEST(ChipIdentity, KeptRecordMatchesTheVariantsDecoding) {
  for (const char* name : {"a0", "rev1", "fpga53", "fpga66", "fpga79", "fpga103", "fpga128"}) {
    SCOPED_TRACE(name);
    const sim::ChipVariant variant = *sim::ChipVariant::Parse(name);
    testing::SimRig rig(variant);
    UsbDevice* dev = rig.Open();
    IsSiliconChip(dev);
    ChipCapabilities expected = variant.Capabilities();
    if (!expected.silicon) expected.idRev = 0;  // an FPGA's revision word is never read
    EXPECT_EQ(dev->chip, expected);
  }
}

}  // namespace
}  // namespace zev
