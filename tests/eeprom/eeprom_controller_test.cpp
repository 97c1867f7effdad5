/*
 * Tests the EEPROM controller routines against a simulated chip, one fresh SimRig per case so that
 * trace, diagnostics and injected faults never carry over. Each test injects a fault through the
 * simulated EEPROM unit or the adapter, calls a routine, then checks its result, the printed
 * diagnostics, the register trace and the simulated EEPROM bytes. Expected diagnostics hold a {V}
 * placeholder that Replace fills with the register value seen at entry, and CommandWords pulls the
 * issued commands from the trace. Block routines are also driven with an OperationProgress watcher
 * to check what they report and where they stop.
 */
#include "device/eeprom/eeprom_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/chip/registers.h"
#include "device/core/operation_progress.h"
#include "sim/units/eeprom_unit.h"
#include "tests/support/sim_rig.h"

namespace zev {
namespace {

using testing::SimRig;

// Dereferences the lookup unchecked, so it needs a rig whose chip holds an EepromUnit.
sim::EepromUnit& Eeprom(SimRig& rig) { return *rig.chip().Find<sim::EepromUnit>(); }

// Returns the values written to E2P_CMD alone, in order, so a test can compare the exact command
// sequence; a 4-byte read at 0x10 gives 0x80000010 through 0x80000013.
std::vector<uint32_t> CommandWords(SimRig& rig) {
  std::vector<uint32_t> words;
  for (const auto& [address, value] : rig.trace().Writes(E2P_CMD, E2P_CMD)) words.push_back(value);
  return words;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // Searching resumes after the inserted text, so a replacement that contains `from` is not
  // rescanned; "{V}" appearing twice in a block write's lines is replaced both times.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every routine, with the lines it prints when E2P_CMD reads {V} (busy) at entry.
struct EntryCase {
  // Name streamed into failure messages so a failing case identifies itself.
  const char* routine;
  // Wraps the routine with fixed arguments; false is the expected result in every entry test.
  std::function<bool(UsbDevice*)> call;
  std::string lines;
};

// The buffers are static so the capture-less lambdas can still use them after this function
// returns.
std::vector<EntryCase> EntryCases() {
  static uint8_t buffer[8];
  static const uint8_t data[3] = {1, 2, 3};
  return {
      {"EepromReadByte", [](UsbDevice* d) { return EepromReadByte(d, 0x10, buffer); },
       "ERROR:  EepromReadByte(), E2P busy at entry, bad E2PCMD={V}, bye.\n"},
      {"EepromReadBlock", [](UsbDevice* d) { return EepromReadBlock(d, 0x10, buffer, 4); },
       "ERROR:  GfxEepromReadBlock(), E2P busy at entry, bad E2PCMD={V}, bye.\n"},
      {"EepromWriteByte", [](UsbDevice* d) { return EepromWriteByte(d, 0x20, 0x5A); },
       "ERROR:  EepromWriteByte(), E2P busy at entry, bad E2PCMD={V}, bye.\n"},
      {"EepromWriteBlock", [](UsbDevice* d) { return EepromWriteBlock(d, 0x20, data, 3); },
       "ERROR:  EepromWriteByte(), E2P busy at entry, bad E2PCMD={V}, bye.\n"
       "EepromWriteBlock():  failed writing addr=0x20, E2P_CMD={V}.\n"},
      {"GfxEepromErWrEn", [](UsbDevice* d) { return GfxEepromErWrEn(d); },
       "ERROR:  GfxEepromErWrEn(), E2P busy at entry, bad E2PCMD={V}, bye.\n"},
      {"GfxEepromErWrDis", [](UsbDevice* d) { return GfxEepromErWrDis(d); },
       "ERROR:  GfxEepromErWrDis(), E2P busy at entry, bad E2PCMD={V}, bye.\n"},
      {"GfxEepromEraseAll", [](UsbDevice* d) { return GfxEepromEraseAll(d); },
       "ERROR:  GfxEepromEraseAll(), E2P busy at entry, bad E2PCMD={V}, bye.\n"},
  };
}

// stuckBusy makes every read of E2P_CMD return 0x80000000, and no write may then reach the
// E2P_CMD..E2P_DATA range, so each routine must stop after its entry read.
TEST(EepromController, StuckBusyStopsEveryRoutineAtEntry) {
  for (const EntryCase& c : EntryCases()) {
    SimRig rig;
    UsbDevice* dev = rig.Open();
    Eeprom(rig).stuckBusy = true;
    EXPECT_FALSE(c.call(dev)) << c.routine;
    EXPECT_EQ(rig.Diag(), Replace(c.lines, "{V}", "0x80000000")) << c.routine;
    EXPECT_TRUE(rig.trace().Writes(E2P_CMD, E2P_DATA).empty()) << c.routine << " wrote to the controller";
  }
}

// With the adapter unplugged the entry read fails, and the routine prints the variant's failure
// marker (0xFFFAFFFF for Library, 0xFFFEFFFF for Utility) as if it were the busy value. No write
// of any kind may follow.
TEST(EepromController, UnpluggedReportsTheReadFailureMarkerAsBusy) {
  const struct {
    Variant variant;
    const char* marker;
  } libraries[] = {{Variant::Library, "0xFFFAFFFF"}, {Variant::Utility, "0xFFFEFFFF"}};
  for (const auto& library : libraries) {
    for (const EntryCase& c : EntryCases()) {
      SimRig rig(sim::ChipVariant::SiliconRev1(), 1, library.variant);
      UsbDevice* dev = rig.Open();
      rig.adapter().Unplug();
      EXPECT_FALSE(c.call(dev)) << c.routine;
      // An adapter that does not answer is no busy controller to the erase: it fails quietly.
      const std::string expected =
          std::string(c.routine) == "GfxEepromEraseAll" ? "" : Replace(c.lines, "{V}", library.marker);
      EXPECT_EQ(rig.Diag(), expected) << c.routine;
      EXPECT_TRUE(rig.trace().Writes().empty()) << c.routine;
    }
  }
}

// hangAfterCommands = 0 keeps the first command from ever completing. Each routine must issue
// exactly one command word and then print the wait routine's line, a dump of E2P_CMD and E2P_DATA,
// and its own line. For example, writing 0x3C to 0x21 issues 0xB0000021, and the dump shows
// E2P_DATA=0x0000003C.
TEST(EepromController, HungCommandTimesOutAfter100msWithTheWaitLinesFirst) {
  const std::string waitLine = "ERROR:  EepromtWaitDone() timed out waiting for write or read to complete\n";
  const struct {
    const char* routine;
    std::function<bool(UsbDevice*)> call;
    uint32_t command;
    const char* lines;
  } cases[] = {
      {"EepromReadByte",
       [](UsbDevice* d) {
         uint8_t b;
         return EepromReadByte(d, 0x10, &b);
       },
       0x80000010,
       "  E2P_CMD=0x80000010, E2P_DATA=0x0000005A\n"
       "EepromReadByte() timed out reading byte, E2P_CMD=0x80000010\n"},
      {"EepromReadBlock",
       [](UsbDevice* d) {
         uint8_t b[4];
         return EepromReadBlock(d, 0x10, b, 4);
       },
       0x80000010,
       "  E2P_CMD=0x80000010, E2P_DATA=0x0000005A\n"
       "EepromReadBlock() timed out reading byte, E2P_CMD=0x80000010\n"},
      {"EepromWriteByte", [](UsbDevice* d) { return EepromWriteByte(d, 0x21, 0x3C); }, 0xB0000021,
       "  E2P_CMD=0xB0000021, E2P_DATA=0x0000003C\n"
       "EepromWriteByte() timed out writing byte, E2P_CMD=0xB0000021\n"},
      {"GfxEepromErWrEn", [](UsbDevice* d) { return GfxEepromErWrEn(d); }, 0xA0000000,
       "  E2P_CMD=0xA0000000, E2P_DATA=0x00000000\n"
       "GfxEepromErWrEn():  timed out after EWEN, E2P_CMD=0xA0000000, bye\n"},
      {"GfxEepromErWrDis", [](UsbDevice* d) { return GfxEepromErWrDis(d); }, 0x90000000,
       "  E2P_CMD=0x90000000, E2P_DATA=0x00000000\n"
       "GfxEepromErWrDis():  timed out after EWDS, E2P_CMD=0x90000000, bye\n"},
      {"GfxEepromEraseAll", [](UsbDevice* d) { return GfxEepromEraseAll(d); }, 0xE0000000,
       "  E2P_CMD=0xE0000000, E2P_DATA=0x00000000\n"
       "GfxEepromEraseAll():  timed out after ERAL, E2P_CMD=0xE0000000, bye\n"},
  };
  for (const auto& c : cases) {
    SimRig rig;
    // Preloading 0x5A at 0x10 is why the dumps of the hung read cases show E2P_DATA=0x0000005A.
    rig.adapter().eeprom()[0x10] = 0x5A;
    UsbDevice* dev = rig.Open();
    Eeprom(rig).hangAfterCommands = 0;
    const uint64_t startUs = rig.clock.NowUs();
    EXPECT_FALSE(c.call(dev)) << c.routine;
    const uint64_t elapsedUs = rig.clock.NowUs() - startUs;
    EXPECT_EQ(rig.Diag(), waitLine + c.lines) << c.routine;
    EXPECT_EQ(CommandWords(rig), std::vector<uint32_t>{c.command}) << c.routine;
    // The budget is 100 ms of millisecond ticks; the transfers around the polls cost
    // a few more.
    EXPECT_GE(elapsedUs, 100000u) << c.routine;
    // Allows one extra millisecond tick and up to ten control transfers beyond the 100 ms budget.
    EXPECT_LT(elapsedUs, 101000u + 10 * sim::SimAdapter::kControlTransferUs) << c.routine;
  }
}

TEST(EepromController, ReadBlockStoresTheRunFromItsStart) {
  SimRig rig;
  // Fills all 512 addresses with a pattern truncated to a byte, so that, for example, 0x10 holds
  // 16*7+3 = 115.
  for (uint32_t a = 0; a < 512; ++a) rig.adapter().eeprom()[a] = static_cast<uint8_t>(a * 7 + 3);
  UsbDevice* dev = rig.Open();
  // The 0xEE sentinels show that nothing is stored past the requested count of 4.
  uint8_t buffer[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_TRUE(EepromReadBlock(dev, 0x10, buffer, 4));
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(buffer[i], rig.adapter().eeprom()[0x10 + i]) << i;
  EXPECT_EQ(buffer[4], 0xEE);
  EXPECT_EQ(CommandWords(rig), (std::vector<uint32_t>{0x80000010, 0x80000011, 0x80000012, 0x80000013}));
  // One busy check at entry, not one per byte: the entry read comes before the first command.
  EXPECT_EQ(rig.trace().Events().front().address, E2P_CMD);
  EXPECT_EQ(rig.trace().Events().front().kind, sim::TraceEvent::Kind::RegRead);
}

TEST(EepromController, WriteBlockFailingOnItsThirdByteNamesThatAddress) {
  SimRig rig;
  UsbDevice* dev = rig.Open();
  const uint8_t after = rig.adapter().eeprom()[0x23];
  // Write enable is issued first and its output is cleared, so only the block's lines are
  // compared.
  ASSERT_TRUE(GfxEepromErWrEn(dev));
  rig.ClearDiag();
  Eeprom(rig).hangAfterCommands = 2;  // the writes of 0x20 and 0x21 finish, 0x22 hangs
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(EepromWriteBlock(dev, 0x20, data, 5));
  EXPECT_EQ(rig.Diag(),
            "ERROR:  EepromtWaitDone() timed out waiting for write or read to complete\n"
            "  E2P_CMD=0xB0000022, E2P_DATA=0x00000003\n"
            "EepromWriteByte() timed out writing byte, E2P_CMD=0xB0000022\n"
            "EepromWriteBlock():  failed writing addr=0x22, E2P_CMD=0xB0000022.\n");
  EXPECT_EQ(rig.adapter().eeprom()[0x20], 1);
  EXPECT_EQ(rig.adapter().eeprom()[0x21], 2);
  EXPECT_EQ(rig.adapter().eeprom()[0x23], after) << "nothing after the failing byte";
}

// What a caller watching a block sees, stopping after `stopAfter` bytes (0: never).
class BlockWatcher final : public OperationProgress {
 public:
  explicit BlockWatcher(uint64_t stopAfter) : stopAfter_(stopAfter) {}
  void Begin(uint64_t total) override { announced = total; }
  void Advance(uint64_t units) override { done += units; }
  void At(uint64_t address) override { addresses.push_back(static_cast<uint32_t>(address)); }
  // With stopAfter_ 2 this turns true once two units have been advanced, so the test expects
  // addresses 0x40 and 0x41 and exactly two commands.
  bool StopRequested() override { return stopAfter_ != 0 && done >= stopAfter_; }
  uint64_t announced = 0;
  uint64_t done = 0;
  std::vector<uint32_t> addresses;

 private:
  uint64_t stopAfter_;
};

// Both block routines report each byte and end after the byte at which the caller
// asked to stop, touching nothing beyond it.
TEST(EepromController, BlocksReportEachByteAndStopWhenAsked) {
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  const struct {
    const char* what;
    uint64_t stopAfter;
    bool result;
    std::vector<uint32_t> addresses;
  } cases[] = {
      {"to the end", 0, true, {0x40, 0x41, 0x42, 0x43, 0x44}},
      {"stopped after two bytes", 2, false, {0x40, 0x41}},
  };
  for (const auto& c : cases) {
    // Runs each case through both the read and the write block, labelled by SCOPED_TRACE.
    for (bool write : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (write ? ", write" : ", read"));
      SimRig rig;
      UsbDevice* dev = rig.Open();
      const uint8_t before = rig.adapter().eeprom()[0x42];
      ASSERT_TRUE(GfxEepromErWrEn(dev));
      // Clears the enable's trace so that CommandWords counts only the block's commands.
      rig.ClearTrace();
      BlockWatcher watcher(c.stopAfter);
      uint8_t buffer[5] = {};
      const bool ok = write ? EepromWriteBlock(dev, 0x40, data, 5, watcher) : EepromReadBlock(dev, 0x40, buffer, 5, watcher);
      EXPECT_EQ(ok, c.result);
      EXPECT_EQ(watcher.announced, 5u);
      EXPECT_EQ(watcher.addresses, c.addresses);
      EXPECT_EQ(CommandWords(rig).size(), c.addresses.size()) << "no command after the stop";
      if (write && !c.result) {
        EXPECT_EQ(rig.adapter().eeprom()[0x42], before) << "the byte after the stop stays";
      }
      // Stopping on request returns false but prints nothing.
      EXPECT_EQ(rig.Diag(), "");
    }
  }
}

TEST(EepromController, CountZeroSucceeds) {
  SimRig rig;
  UsbDevice* dev = rig.Open();
  uint8_t buffer[1] = {0xEE};
  EXPECT_TRUE(EepromReadBlock(dev, 0, buffer, 0));
  // A zero-count read still makes its single entry read of E2P_CMD and leaves the buffer
  // untouched.
  EXPECT_EQ(rig.trace().Events().size(), 1u) << "only the entry check";
  EXPECT_EQ(buffer[0], 0xEE);
  rig.ClearTrace();
  EXPECT_TRUE(EepromWriteBlock(dev, 0, buffer, 0));
  EXPECT_TRUE(rig.trace().Events().empty()) << "a write of nothing does not touch the device";
  EXPECT_EQ(rig.Diag(), "");
}

TEST(EepromController, WrittenBlockReadsBackAndEachByteIsFollowedByALinkCheck) {
  SimRig rig;
  UsbDevice* dev = rig.Open();
  std::vector<uint8_t> data(40);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0x30 + i);
  ASSERT_TRUE(GfxEepromErWrEn(dev));
  // 40 bytes from 0x1D8 end at 0x1FF, the last address, since 0x1D8 + 40 = 0x200.
  ASSERT_TRUE(EepromWriteBlock(dev, 0x1D8, data.data(), static_cast<uint32_t>(data.size())));
  ASSERT_TRUE(GfxEepromErWrDis(dev));
  size_t probes = 0;
  // Expects exactly one ID_REV read per written byte across enable, block and disable, so the
  // enable and disable calls themselves read no ID_REV.
  for (uint16_t address : rig.trace().ReadAddresses()) probes += address == ID_REV;
  EXPECT_EQ(probes, data.size());

  std::vector<uint8_t> back(data.size());
  ASSERT_TRUE(EepromReadBlock(dev, 0x1D8, back.data(), static_cast<uint32_t>(back.size())));
  EXPECT_EQ(back, data);
  EXPECT_EQ(rig.Diag(), "");
}

TEST(EepromController, LostLinkAfterAWriteFailsTheBlockQuietly) {
  SimRig rig;
  UsbDevice* dev = rig.Open();
  const uint8_t next = rig.adapter().eeprom()[0x41];
  ASSERT_TRUE(GfxEepromErWrEn(dev));
  // Every ID_REV read now fails, so the link check after the first byte fails: 0x40 is written,
  // 0x41 keeps its old value, and nothing is printed.
  rig.adapter().faults().failAddresses.insert(static_cast<uint16_t>(ID_REV));
  const uint8_t data[3] = {7, 8, 9};
  EXPECT_FALSE(EepromWriteBlock(dev, 0x40, data, 3));
  EXPECT_EQ(rig.Diag(), "");
  EXPECT_EQ(rig.adapter().eeprom()[0x40], 7);
  EXPECT_EQ(rig.adapter().eeprom()[0x41], next) << "the block stopped after the first byte";
}

TEST(EepromController, FailedDataReadIsAFailureNotAnFFByte) {
  SimRig rig;
  UsbDevice* dev = rig.Open();
  // A failing E2P_DATA read must make the routine return false with its own line rather than store
  // a byte.
  rig.adapter().faults().failAddresses.insert(static_cast<uint16_t>(E2P_DATA));
  uint8_t byte = 0;
  EXPECT_FALSE(EepromReadByte(dev, 0x10, &byte));
  EXPECT_EQ(rig.Diag(), "ERROR:  EepromReadByte() failed calling GfxGetRegDW()\n");
  rig.ClearDiag();
  uint8_t buffer[2];
  EXPECT_FALSE(EepromReadBlock(dev, 0x10, buffer, 2));
  EXPECT_EQ(rig.Diag(), "ERROR:  EepromReadBlock() failed calling GfxGetRegDW()\n");
}

// The addresses end at 0x1FF: 0x200 is refused, 0x1F0 with 17 bytes reaches 0x201 and is refused,
// and 0x1F0 with 16 bytes is accepted. Count 0xFFFFFFF8 at 0x10 would wrap a 32-bit sum to 8, yet
// it is refused. Null buffers are refused too.
TEST(EepromController, AddressesBeyondTheControllerAreRefusedBeforeAnyTransfer) {
  SimRig rig;
  UsbDevice* dev = rig.Open();
  uint8_t buffer[0x20] = {};
  const struct {
    std::function<bool()> call;
    const char* line;
  } cases[] = {
      {[&] {
         uint8_t b;
         return EepromReadByte(dev, 0x200, &b);
       },
       "ERROR:  EepromReadByte(), addr=0x200 count=1 beyond the EEPROM addresses, bye.\n"},
      {[&] { return EepromWriteByte(dev, 0x10000000, 1); },
       "ERROR:  EepromWriteByte(), addr=0x10000000 count=1 beyond the EEPROM addresses, bye.\n"},
      {[&] { return EepromReadBlock(dev, 0x1F0, buffer, 0x11); },
       "ERROR:  EepromReadBlock(), addr=0x1F0 count=17 beyond the EEPROM addresses, bye.\n"},
      {[&] { return EepromWriteBlock(dev, 0x10, buffer, 0xFFFFFFF8); },
       "ERROR:  EepromWriteBlock(), addr=0x10 count=4294967288 beyond the EEPROM addresses, bye.\n"},
      {[&] { return EepromReadBlock(dev, 0, nullptr, 4); }, "ERROR:  EepromReadBlock(), no buffer for 4 bytes, bye.\n"},
      {[&] { return EepromReadByte(dev, 0, nullptr); }, "ERROR:  EepromReadByte(), no buffer for 1 bytes, bye.\n"},
  };
  for (const auto& c : cases) {
    // The rig is shared across cases, so only the diagnostics are cleared each time; the trace is
    // checked once at the end, before the final valid call.
    rig.ClearDiag();
    EXPECT_FALSE(c.call());
    EXPECT_EQ(rig.Diag(), c.line);
  }
  EXPECT_TRUE(rig.trace().Events().empty());
  EXPECT_TRUE(EepromReadBlock(dev, 0x1F0, buffer, 0x10)) << "a run ending at the last address is fine";
}

}  // namespace
}  // namespace zev
