// VgaI2cInit, VgaI2cSetPort and VgaI2cSetTAR.
#include <gtest/gtest.h>

#include "device/chip/registers.h"
#include "device/video/i2c/i2c_master.h"
#include "tests/video/i2c_test_rig.h"

namespace zev {
namespace {

using Writes = std::vector<std::pair<uint16_t, uint32_t>>;

// Each case first sets I2cAssistMode to 7, a value no case expects. The check after init then
// proves that VgaI2cInit chose the mechanism itself: 0 for fpga60, 1 for fpga70 and a0, and 2 for
// fpga103 and rev1.
TEST(VgaI2cInit, ConfiguresTheBlockAndChoosesTheMechanism) {
  const struct {
    const char* variant;
    uint32_t mode;
  } cases[] = {{"fpga60", 0}, {"fpga70", 1}, {"a0", 1}, {"fpga103", 2}, {"rev1", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    testing::SimRig rig(*sim::ChipVariant::Parse(c.variant));
    UsbDevice* dev = rig.Open();
    rig.ctx().I2cAssistMode = 7;
    EXPECT_TRUE(VgaI2cInit(dev));
    EXPECT_EQ(rig.ctx().I2cAssistMode, c.mode);
    // From reset (IC_CON 0x3B, IC_TAR 0x55): standard speed, 7-bit addressing, restart,
    // master, transmit mode 0, the SCL counts, then enabled. The block takes IC_CON and
    // IC_TAR only while disabled, so these values also show the order.
    sim::Chip& chip = rig.chip();
    EXPECT_EQ(chip.Peek(IC_CON), 0x2Bu);
    EXPECT_EQ(chip.Peek(IC_TAR), 0x55u);
    EXPECT_EQ(chip.Peek(IC_SS_SCL_LCNT), 12u);
    EXPECT_EQ(chip.Peek(IC_SS_SCL_HCNT), 6u);
    EXPECT_EQ(chip.Read(IC_ENABLE), 1u);
    EXPECT_EQ(rig.Diag(), "");
  }
}

// Each case breaks one step of VgaI2cInit and compares the whole diagnostic text: the failing
// step's own line, if it prints one, then VgaI2cInit's line naming that step, then the common
// failed line. For example, with 3, reads 0 to 2 (clock set-up, speed, addressing mode) see the
// block disabled. The fourth read, in the restart step, sees it enabled, so I2cEnableRestart
// fails. The speed step (case 1) prints no I2C ERROR line of its own.
TEST(VgaI2cInit, FailureLines) {
  constexpr const char* kFailed = "\n ERROR: VgaI2cInit() failed\n";
  // IC_ENABLE is read once by the clock set-up and once by each configuration step, so
  // a block that reads as enabled from the n-th read on fails step n + 2.
  const struct {
    int enableStuckAfterReads;  // -1: the bus stays busy instead
    std::string lines;
  } cases[] = {
      {-1, "ERROR:  VgaI2cInit() Cannot disable I2C: I2C is Busy!\n"},
      {0, "\n I2C ERROR: I2C must be disabled to set clock!\n"
          "ERROR:  VgaI2cInit() failed calling I2cClockSetup()\n"},
      {1, "ERROR:  VgaI2cInit() failed calling I2cSetSpeed()\n"},
      {2, "\n I2C ERROR: I2C must be disabled to set master addressing mode!\n"
          "ERROR:  VgaI2cInit() failed calling I2cSetMstrAddrMode()\n"},
      {3, "\n I2C ERROR: I2C must be disabled to enable restart!\n"
          "ERROR:  VgaI2cInit() failed calling I2cEnableRestart()\n"},
      {4, "\n I2C ERROR: I2C must be disabled to enable master!\n"
          "ERROR:  VgaI2cInit() failed calling I2cEnableMaster()\n"},
      {5, "\n I2C ERROR: I2C must be disabled to set Tx mode!\n"
          "ERROR:  VgaI2cInit() failed calling I2cSetTxMode()\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    testing::SimRig rig(sim::ChipVariant::SiliconRev1());
    UsbDevice* dev = rig.Open();
    // Starting from mode 1, rather than rev1's own 2, lets the check below show that a failed init
    // leaves the earlier mechanism in place.
    rig.ctx().I2cAssistMode = 1;
    auto& i2c = testing::I2cUnit(rig);
    if (c.enableStuckAfterReads < 0) {
      i2c.faults.busStuckBusy = true;
    } else {
      i2c.faults.enableStuckAfterReads = c.enableStuckAfterReads;
    }
    EXPECT_FALSE(VgaI2cInit(dev));
    EXPECT_EQ(rig.Diag(), c.lines + kFailed);
    EXPECT_EQ(rig.ctx().I2cAssistMode, 1u) << "a failed init keeps the previous mechanism";
    // Every traced write is scanned, so a failure at any step must leave the block without
    // IC_ENABLE ever being written as 1.
    for (const auto& [address, value] : rig.trace().Writes()) {
      EXPECT_FALSE(address == IC_ENABLE && value == 1) << "never enabled";
    }
  }
}

// Every entry point gets a null device, and VgaI2cReadByte also gets a null output pointer. The
// empty trace and empty diagnostic text show that these checks come before any register access or
// message.
TEST(VgaI2c, NullArgumentsFailWithoutTouchingTheBus) {
  testing::SimRig rig;
  UsbDevice* dev = rig.Open();
  uint8_t byte = 0;
  EXPECT_FALSE(VgaI2cInit(nullptr));
  EXPECT_FALSE(VgaI2cSetPort(nullptr, 0));
  EXPECT_FALSE(VgaI2cSetTAR(nullptr, 0xA0));
  EXPECT_FALSE(VgaI2cReadByte(nullptr, 0, &byte));
  EXPECT_FALSE(VgaI2cWriteByte(nullptr, 0, 0));
  EXPECT_FALSE(VgaI2cReadByte(dev, 0, nullptr));
  EXPECT_TRUE(rig.trace().Events().empty());
  EXPECT_EQ(rig.Diag(), "");
}

// Port 1 maps to selector 1 and every other accepted port maps to 0. Which ports are accepted
// depends on the variant: rev1 takes 4 and a0 takes 7, while fpga60 refuses 4 and fpga110 refuses
// 5.
TEST(VgaI2cSetPort, PortToSelector) {
  const struct {
    const char* variant;
    uint32_t port;
    int selector;  // -1: refused
  } cases[] = {
      {"rev1", 0, 0},   {"rev1", 1, 1},   {"rev1", 2, 0},   {"rev1", 3, 0},     {"rev1", 4, 0},
      {"a0", 4, 0},     {"a0", 7, 0},     {"fpga60", 1, 1}, {"fpga60", 2, 0},   {"fpga60", 3, 0},
      {"fpga60", 4, -1}, {"fpga110", 5, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " port " + std::to_string(c.port));
    testing::SimRig rig(*sim::ChipVariant::Parse(c.variant));
    UsbDevice* dev = rig.Open();
    // I2C_SEL starts at 3, a value no accepted case writes, so the selector written below cannot
    // be mistaken for a leftover.
    rig.chip().Poke(I2C_SEL, 3);
    const bool ok = VgaI2cSetPort(dev, c.port);
    if (c.selector < 0) {
      EXPECT_FALSE(ok);
      // The refusal message says 0-3 whatever the variant, and a refused port writes no register
      // at all.
      EXPECT_EQ(rig.Diag(), "ERROR:  VgaI2cSetPort() bad dwPort=" + std::to_string(c.port) + ", s/b 0-3\n");
      EXPECT_EQ(rig.trace().Writes(), Writes{});
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(rig.Diag(), "");
      // An accepted port takes exactly three writes in this order: disable the block, write the
      // selector, then enable it again.
      EXPECT_EQ(rig.trace().Writes(),
                (Writes{{IC_ENABLE, 0}, {I2C_SEL, static_cast<uint32_t>(c.selector)}, {IC_ENABLE, 1}}));
    }
  }
}

// The bus is stuck busy only after OpenI2c has finished. The disable step then gives up before it
// writes IC_ENABLE, so neither the block nor the selector changes.
TEST(VgaI2cSetPort, BusyBlock) {
  testing::SimRig rig;
  UsbDevice* dev = testing::OpenI2c(rig, 0, 0xA0);
  testing::I2cUnit(rig).faults.busStuckBusy = true;
  EXPECT_FALSE(VgaI2cSetPort(dev, 1));
  EXPECT_EQ(rig.Diag(), "ERROR:  VgaI2cSetPort() failed calling I2cDisable()!\n");
  EXPECT_EQ(rig.trace().Writes(), Writes{});
}

// The caller passes the 8-bit address and IC_TAR receives the 7-bit form: 0xA0 >> 1 = 0x50. The
// write sits between a disable and a re-enable, like the port change.
TEST(VgaI2cSetTAR, ProgramsTheSevenBitAddress) {
  testing::SimRig rig;
  UsbDevice* dev = testing::OpenI2c(rig, 0, 0x76);
  EXPECT_TRUE(VgaI2cSetTAR(dev, 0xA0));
  EXPECT_EQ(rig.trace().Writes(), (Writes{{IC_ENABLE, 0}, {IC_TAR, 0x50}, {IC_ENABLE, 1}}));
  EXPECT_EQ(rig.Diag(), "");
}

// The first case fails before any register is written. The second fails after the disable write,
// because the block still reads as enabled.
TEST(VgaI2cSetTAR, Failures) {
  {
    SCOPED_TRACE("bus stays busy");
    testing::SimRig rig;
    UsbDevice* dev = testing::OpenI2c(rig, 0, 0x76);
    testing::I2cUnit(rig).faults.busStuckBusy = true;
    EXPECT_FALSE(VgaI2cSetTAR(dev, 0xA0));
    EXPECT_EQ(rig.Diag(), "ERROR:  VgaI2cSetTAR() failed calling I2cDisable()!\n");
    EXPECT_EQ(rig.trace().Writes(), Writes{});
  }
  {
    SCOPED_TRACE("block stays enabled");
    testing::SimRig rig;
    UsbDevice* dev = testing::OpenI2c(rig, 0, 0x76);
    // With 0, every IC_ENABLE read reports the block enabled, so the target-address step refuses
    // to run.
    testing::I2cUnit(rig).faults.enableStuckAfterReads = 0;
    EXPECT_FALSE(VgaI2cSetTAR(dev, 0xA0));
    EXPECT_EQ(rig.Diag(),
              "\n I2C ERROR: I2C must be disabled to set target address!\n"
              "ERROR:  VgaI2cSetTAR() failed calling I2cSetTargetAddr()!\n");
    // After this failure the block is not re-enabled. IC_TAR still holds 0x3B, the value OpenI2c's
    // 0x76 left there (0x76 >> 1).
    EXPECT_EQ(rig.trace().Writes(), (Writes{{IC_ENABLE, 0}})) << "left disabled, IC_TAR untouched";
    EXPECT_EQ(rig.chip().Peek(IC_TAR), 0x3Bu);
  }
}

}  // namespace
}  // namespace zev
