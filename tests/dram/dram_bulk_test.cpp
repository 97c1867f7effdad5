/*
 * Checks how DRAM writes and fills are packed into a single bulk transfer of a 12-byte header plus
 * payload, and how the results land in the simulated DRAM. OpenWithEngine enables the graphics
 * engine and clears the trace, so each test sees only its own traffic. BulkEvents then picks the
 * bulk transfers out of the trace, and DramBytes reads memory back. Destinations are rounded up to
 * the next 8-byte word and fill ends are exclusive. The calls return kDramBulkOk,
 * kDramBulkDeviceError for a device or transfer problem, or kDramBulkNoPacket when the arguments
 * cannot form a packet.
 */
#include "device/dram/dram_bulk.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "device/chip/registers.h"
#include "device/dram/mem_write_packet.h"
#include "device/usb/register_access.h"
#include "sim/units/dram_unit.h"
#include "sim/units/graphics_engine_unit.h"
#include "tests/support/sim_rig.h"

namespace zev {
namespace {

using sim::TraceEvent;

sim::DramMemory& Dram(testing::SimRig& rig) { return rig.chip().Find<sim::DramUnit>()->memory(); }

// An open adapter whose graphics engine is enabled, as after a bring-up.
UsbDevice* OpenWithEngine(testing::SimRig& rig) {
  UsbDevice* dev = rig.Open();
  GfxSetRegDW(dev, GE_CTRL, 1);
  rig.ClearTrace();
  return dev;
}

// The pointers refer into the trace's own events and hold only while the trace is unchanged.
std::vector<const TraceEvent*> BulkEvents(const sim::Trace& trace) {
  std::vector<const TraceEvent*> bulk;
  for (const auto& e : trace.Events()) {
    if (e.kind == TraceEvent::Kind::Bulk) bulk.push_back(&e);
  }
  return bulk;
}

std::vector<uint8_t> DramBytes(testing::SimRig& rig, uint32_t address, size_t n) {
  std::vector<uint8_t> bytes(n);
  Dram(rig).ReadBytes(address, bytes);
  return bytes;
}

TEST(MemWritePacket, HeaderOfTwentyFourBytesAtAddress0x40) {
  MemWritePacket packet(0x40, 24);
  ASSERT_TRUE(packet.valid());
  // 36 bytes: the 12-byte header followed by the 24-byte payload.
  EXPECT_EQ(packet.size(), 36u);
  EXPECT_EQ(packet.payloadSize(), 24u);
  const std::vector<uint8_t> header(packet.bytes(), packet.bytes() + kMemWriteHeaderBytes);
  EXPECT_EQ(header, (std::vector<uint8_t>{0x08, 0xF7, 0, 0, 0x1C, 0, 0, 0, 0x40, 0, 0, 0}));
  EXPECT_EQ(packet.payload(), packet.bytes() + 12);
}

TEST(MemWritePacket, PayloadThatCannotFitOneTransferIsRefused) {
  // An empty payload still forms a packet; only lengths above kMemWriteMaxPayload are refused, up
  // to the largest 32-bit value.
  EXPECT_TRUE(MemWritePacket(0, 0).valid());
  EXPECT_FALSE(MemWritePacket(0, kMemWriteMaxPayload + 1).valid());
  EXPECT_FALSE(MemWritePacket(0, UINT32_MAX).valid());
}

TEST(DramBulkWrite, SendsOnePacketThenReadsTheEngineStatus) {
  testing::SimRig rig;
  UsbDevice* dev = OpenWithEngine(rig);
  std::vector<uint8_t> data(24);
  std::iota(data.begin(), data.end(), uint8_t{0xA0});

  EXPECT_EQ(DramBulkWrite(dev, data.data(), 0x40, 24), kDramBulkOk);
  const auto bulk = BulkEvents(rig.trace());
  ASSERT_EQ(bulk.size(), 1u);
  EXPECT_EQ(bulk[0]->length, 36u);
  std::vector<uint8_t> expected{0x08, 0xF7, 0, 0, 0x1C, 0, 0, 0, 0x40, 0, 0, 0};
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(bulk[0]->head, expected);
  // The single status read is how completion is checked; no register is written to start or finish
  // the write.
  EXPECT_EQ(rig.trace().ReadAddresses(), std::vector<uint16_t>{GE_CMD_STATUS});
  EXPECT_TRUE(rig.trace().Writes().empty());
  EXPECT_EQ(DramBytes(rig, 0x40, 24), data);
}

// A failed reset of the bulk OUT pipe stops the DRAM write with 2 before any data is
// sent; the picture path's bulk write goes on after the same failure.
TEST(DramBulkWrite, AFailedPipeResetReturnsTwoAndSendsNothing) {
  testing::SimRig rig;
  UsbDevice* dev = OpenWithEngine(rig);
  rig.adapter().faults().failClearHalt = true;
  std::vector<uint8_t> data(24, 0x5A);
  EXPECT_EQ(DramBulkWrite(dev, data.data(), 0x40, 24), kDramBulkDeviceError);
  EXPECT_TRUE(BulkEvents(rig.trace()).empty());
  EXPECT_EQ(DramBytes(rig, 0x40, 24), std::vector<uint8_t>(24, 0));

  // The clear-halt fault is still set, yet GfxBulkWrite sends its 24 bytes and reports them all.
  EXPECT_EQ(GfxBulkWrite(dev, data.data(), 24), 24u);
  EXPECT_EQ(BulkEvents(rig.trace()).size(), 1u);
}

TEST(DramBulkWrite, UnalignedOffsetIsRoundedUpToTheNextWord) {
  testing::SimRig rig;
  UsbDevice* dev = OpenWithEngine(rig);
  std::vector<uint8_t> data(16);
  std::iota(data.begin(), data.end(), uint8_t{1});

  // Offset 5 rounds up to 8, so the packet is 12 + 16 = 28 bytes and the words at 0 and 24 stay
  // zero.
  EXPECT_EQ(DramBulkWrite(dev, data.data(), 5, 16), kDramBulkOk);
  const auto bulk = BulkEvents(rig.trace());
  ASSERT_EQ(bulk.size(), 1u);
  EXPECT_EQ(bulk[0]->length, 28u);
  EXPECT_EQ(bulk[0]->head[8], 8) << "destination address";
  EXPECT_EQ(DramBytes(rig, 8, 16), data);
  EXPECT_EQ(DramBytes(rig, 0, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(DramBytes(rig, 24, 8), std::vector<uint8_t>(8, 0));
}

TEST(DramBulkFill, StoresTheHalvesSwapped) {
  testing::SimRig rig;
  UsbDevice* dev = OpenWithEngine(rig);
  // The second argument becomes the low half of each 64-bit word and the first the high half;
  // 0x100 to 0x140 is 8 words, a 0x40-byte payload.
  EXPECT_EQ(DramBulkFill(dev, 0x89ABCDEF, 0x01234567, 0x100, 0x140), kDramBulkOk);
  for (uint32_t a = 0x100; a < 0x140; a += 8) EXPECT_EQ(Dram(rig).ReadWord(a), 0x89ABCDEF01234567ull) << a;
  EXPECT_EQ(Dram(rig).ReadWord(0xF8), 0u);
  EXPECT_EQ(Dram(rig).ReadWord(0x140), 0u);
  const auto bulk = BulkEvents(rig.trace());
  ASSERT_EQ(bulk.size(), 1u);
  EXPECT_EQ(bulk[0]->length, 12u + 0x40);
}

TEST(DramBulkFill, RangeFromTheRoundedUpStartToTheEnd) {
  testing::SimRig rig;
  UsbDevice* dev = OpenWithEngine(rig);
  // Start 0x103 begins at 0x108; an end inside a word fills that word's leading bytes.
  EXPECT_EQ(DramBulkFill(dev, 0x89ABCDEF, 0x01234567, 0x103, 0x114), kDramBulkOk);
  EXPECT_EQ(Dram(rig).ReadWord(0x100), 0u);
  EXPECT_EQ(Dram(rig).ReadWord(0x108), 0x89ABCDEF01234567ull);
  // Only 0x110 to 0x113 of this word are filled, with the low half, so the 0x114 end is exclusive
  // and the payload is 0x114 - 0x108 = 12 bytes.
  EXPECT_EQ(Dram(rig).ReadWord(0x110), 0x0000000001234567ull);
  EXPECT_EQ(BulkEvents(rig.trace())[0]->length, 12u + 12);
}

TEST(DramBulkFill, WholeMemoryInOneTransfer) {
  for (uint32_t size : {sim::DramArray::kDefaultBytes, sim::DramArray::kLargeBytes}) {
    SCOPED_TRACE(size);
    testing::SimRig rig;
    ASSERT_TRUE(rig.chip().Find<sim::DramUnit>()->array().SetSizeBytes(size));
    UsbDevice* dev = OpenWithEngine(rig);
    // 0x2000000 bytes is 32 MB; the whole range goes in one packet of that payload plus the
    // 12-byte header.
    EXPECT_EQ(DramBulkFill(dev, 0x01234567, 0x89ABCDEF, 0, 0x2000000), kDramBulkOk);
    const auto bulk = BulkEvents(rig.trace());
    ASSERT_EQ(bulk.size(), 1u);
    EXPECT_EQ(bulk[0]->length, 0x2000000u + 12);
    EXPECT_EQ(Dram(rig).ReadWord(0), 0x0123456789ABCDEFull);
    EXPECT_EQ(Dram(rig).ReadWord(0x1FFFFF8), 0x0123456789ABCDEFull);
    EXPECT_EQ(Dram(rig).ReadWord(0x2000000), size == sim::DramArray::kLargeBytes ? 0u : 0x0123456789ABCDEFull)
        << "a 32 MB part aliases address bit 25";
  }
}

TEST(DramBulk, EngineStallAndTransferProblemsGiveTwo) {
  const uint8_t data[8] = {};
  struct Case {
    const char* what;
    // Each case sets one fault on a freshly opened rig; both the write and the fill must then
    // report a device error.
    void (*inject)(testing::SimRig&);
  };
  const Case cases[] = {
      {"engine stalls", [](testing::SimRig& r) { r.chip().Find<sim::GraphicsEngineUnit>()->stall = true; }},
      {"bulk pipe stalls", [](testing::SimRig& r) { r.adapter().faults().stallBulk = true; }},
      {"status unreadable", [](testing::SimRig& r) { r.adapter().faults().failAddresses.insert(GE_CMD_STATUS); }},
      {"unplugged", [](testing::SimRig& r) { r.adapter().Unplug(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::SimRig rig;
    UsbDevice* dev = OpenWithEngine(rig);
    c.inject(rig);
    EXPECT_EQ(DramBulkWrite(dev, data, 0, sizeof data), kDramBulkDeviceError);
    EXPECT_EQ(DramBulkFill(dev, 1, 2, 0, 64), kDramBulkDeviceError);
  }
}

TEST(DramBulk, BadArgumentsSendNothing) {
  testing::SimRig rig;
  UsbDevice* dev = OpenWithEngine(rig);
  const uint8_t data[8] = {};
  EXPECT_EQ(DramBulkWrite(nullptr, data, 0, 8), kDramBulkDeviceError);
  EXPECT_EQ(DramBulkFill(nullptr, 0, 0, 0, 8), kDramBulkDeviceError);
  EXPECT_EQ(DramBulkWrite(dev, nullptr, 0, 8), kDramBulkNoPacket);
  // A length of UINT32_MAX exceeds the largest payload one packet can carry.
  EXPECT_EQ(DramBulkWrite(dev, data, 0, UINT32_MAX), kDramBulkNoPacket);
  EXPECT_EQ(DramBulkFill(dev, 0, 0, 0x100, 0xF0), kDramBulkNoPacket) << "end before the start";
  // 0x101 rounds up to 0x108, which is already past the 0x104 end.
  EXPECT_EQ(DramBulkFill(dev, 0, 0, 0x101, 0x104), kDramBulkNoPacket) << "end before the rounded-up start";
  // None of the refused calls, including those with a null device, reached the bus.
  EXPECT_EQ(rig.trace().Counters().Transfers(), 0u);
}

}  // namespace
}  // namespace zev
