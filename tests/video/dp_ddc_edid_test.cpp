// The monitor's EDID through the ANX9805's DDC master and its FIFO.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "device/video/displayport/dp_phy.h"
#include "tests/video/transmitter_test_rig.h"

namespace zev {
namespace {

using testing::CountOf;
using testing::DpRig;
using ::testing::StartsWith;
using Log = std::vector<sim::Anx9805::RegisterWrite>;
using Block = std::array<uint8_t, kDpEdidBlockSize>;

// Heading line that opens the register dump printed after a failed read; the tests count it to
// check that the dump appears exactly once.
constexpr const char* kRegisterDump = "Analogix ANX9805 Registers:\n";

// Copies the first kDpEdidBlockSize bytes of `edid`, so a 256-byte EDID gives only its first
// block; `edid` must hold at least that many bytes or copy_n reads past its end.
Block FirstBlock(const std::vector<uint8_t>& edid) {
  Block block{};
  std::copy_n(edid.begin(), block.size(), block.begin());
  return block;
}

TEST(DpDdcReadEDID, ReadsTheBlockInFifoBatches) {
  const std::vector<uint8_t> edid = testing::DataEdid("hp-lp2275w-dp.bin");
  ASSERT_EQ(edid.size(), 128u);
  // Expected batches are 128 bytes divided by the FIFO depth, rounded up: 16 gives 8, 128 gives 1,
  // 100 gives 2 (100 then 28), 24 gives 6 (five of 24, then 8).
  const struct { uint32_t depth, batches; } cases[] = {{16, 8}, {128, 1}, {100, 2}, {24, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    DpRig t;
    t.ConnectMonitor(edid);
    t.anx.ddcMaster().fifoDepth = c.depth;
    Block block;
    // A byte the read leaves unwritten keeps 0xEE and fails the comparison below.
    block.fill(0xEE);
    EXPECT_TRUE(DpDdcReadEDID(t.dev, block));
    EXPECT_EQ(block, FirstBlock(edid));
    EXPECT_EQ(t.anx.ddcMaster().batches(), c.batches);
    // The same eight writes for every depth: draining the FIFO in more batches adds no register
    // writes. The 0xA0 written to 0x40 is the address the monitor sits at, as the emplaced monitor
    // below shows.
    EXPECT_EQ(t.anx.WriteLog(), (Log{{0x7A, 0x43, 0x06},
                                     {0x7A, 0x40, 0xA0},
                                     {0x7A, 0x41, 0x00},
                                     {0x7A, 0x42, 0x00},
                                     {0x7A, 0x44, 0x80},
                                     {0x7A, 0x45, 0x00},
                                     {0x7A, 0x43, 0x05},
                                     {0x7A, 0x43, 0x01}}));
    // A successful read prints nothing.
    EXPECT_EQ(t.rig.Diag(), "");
  }
}

// 127 bytes count as the whole block: the read stops there and the last byte (the
// block's checksum) stays 0.
TEST(DpDdcReadEDID, StopsAt127Bytes) {
  const std::vector<uint8_t> edid = testing::DataEdid("hp-lp2275w-dp.bin");
  DpRig t;
  t.ConnectMonitor(edid);
  // With a depth of 127 the first batch brings 127 bytes, and the read already counts that as the
  // whole block.
  t.anx.ddcMaster().fifoDepth = 127;
  Block block{};
  EXPECT_TRUE(DpDdcReadEDID(t.dev, block));
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 127, edid.begin()));
  EXPECT_EQ(block[127], 0);
  // Guards the check above: if the checksum byte were 0 itself, `block[127] == 0` would pass even
  // had it been read.
  EXPECT_NE(edid[127], 0) << "the checksum byte that was not read";
  EXPECT_EQ(t.anx.ddcMaster().FifoCount(), 1u) << "the 128th byte is left in the FIFO";
}

// A DDC master that streams past the byte count it was given: the FIFO offers more than
// the block has room for, and only the block is written.
TEST(DpDdcReadEDID, NeverWritesPastTheBlock) {
  const std::vector<uint8_t> edid = testing::DataEdid("dell-p2415q-dp.bin");
  // A two-block EDID, so a master that reads past the count has second-block bytes to hand out.
  ASSERT_EQ(edid.size(), 256u);
  DpRig t;
  t.ConnectMonitor(edid);
  // Depth 100 with readsPastCount: the second batch offers a full 100 bytes while only 28 remain
  // to fill.
  t.anx.ddcMaster().fifoDepth = 100;
  t.anx.ddcMaster().readsPastCount = true;
  // The guard sits directly after the block in the same object, so a write past the block's end
  // would land in the guard's 0xCC bytes.
  struct {
    Block block;
    std::array<uint8_t, 64> guard;
  } memory;
  memory.block.fill(0xEE);
  memory.guard.fill(0xCC);
  EXPECT_TRUE(DpDdcReadEDID(t.dev, memory.block));
  EXPECT_EQ(memory.block, FirstBlock(edid));
  EXPECT_TRUE(std::all_of(memory.guard.begin(), memory.guard.end(), [](uint8_t b) { return b == 0xCC; }));
}

TEST(DpDdcReadEDID, NoMonitorTimesOutOnTheStatus) {
  DpRig t;
  Block block;
  block.fill(0xEE);
  EXPECT_FALSE(DpDdcReadEDID(t.dev, block));
  // The block was filled with 0xEE yet comes back all zero even though the read failed.
  EXPECT_EQ(block, Block{}) << "cleared before the read";
  EXPECT_THAT(t.rig.Diag(), StartsWith("ERROR:  DpDdcReadEDID() timed out. DDC_STS=0x00000012\n"
                                       "===============================================================\n" +
                                       std::string(kRegisterDump)));
  EXPECT_EQ(CountOf(t.rig.Diag(), kRegisterDump), 1u);
  // The last write is 0x43=0x05, the step before the 0x43=0x01 that a successful read ends with,
  // so nothing follows the status timeout.
  EXPECT_EQ(t.anx.WriteLog().back(), (sim::Anx9805::RegisterWrite{0x7A, 0x43, 0x05})) << "no read started";
}

// A monitor that stops answering half way: the FIFO stays empty until the read gives up.
TEST(DpDdcReadEDID, FifoThatStopsFillingTimesOut) {
  class HalfMonitor final : public sim::I2cRegisterFile {
   public:
    // Offsets from 64 upward do not answer, so only the first 64 bytes can reach the FIFO.
    std::optional<uint8_t> ReadRegister(uint8_t reg) override {
      if (reg >= 64) return std::nullopt;
      return I2cRegisterFile::ReadRegister(reg);
    }
  };
  const std::vector<uint8_t> edid = testing::DataEdid("hp-lp2275w-dp.bin");
  DpRig t;
  // Placed directly on the DDC bus at 8-bit address 0xA0 instead of through ConnectMonitor, so the
  // partial monitor is the only device answering.
  t.anx.Ddc().Emplace<HalfMonitor>(sim::I2cAddress::EightBit(0xA0)).Load(edid);
  Block block{};
  const uint64_t start = t.rig.clock.NowUs();
  EXPECT_FALSE(DpDdcReadEDID(t.dev, block));
  // Measured on the simulated clock: the read waits at least one second for the FIFO before it
  // gives up.
  EXPECT_GE(t.rig.clock.NowUs() - start, 1000000u);
  // Two timeouts in order: the FIFO wait reports 64 bytes read so far, then the status wait
  // follows with its single register dump.
  EXPECT_THAT(t.rig.Diag(), StartsWith("ERROR:  DpDdcReadEDID() timed out. DDC FIFO_CNT=0x00000000, dwBytes=64\n"
                                       "ERROR:  DpDdcReadEDID() timed out. DDC_STS=0x00000012\n"
                                       "===============================================================\n" +
                                       std::string(kRegisterDump)));
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 64, edid.begin()));
  EXPECT_TRUE(std::all_of(block.begin() + 64, block.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace zev
