// Pulling the adapter out at moments spread over its programming: the adapter is
// reported failed, can be programmed again with the same serial number, and the
// image file is never left half-written or advanced for a failed adapter.
#include <gtest/gtest.h>

#include <limits>

#include "ZEVUtility/core/serial_programmer.h"
#include "device/chip/device_open.h"
#include "device/core/lib_context.h"
#include "device/usb/connection.h"
#include "tests/support/forwarding_transport.h"
#include "tests/support/sim_rig.h"
#include "tests/support/temp_dir.h"
#include "tests/utility_core/serial_programming_support.h"

namespace zev::utility {
namespace {

// The in-process adapters behind a counter of transfers that pulls the adapter out
// just before transfer number `unplugAt` (on the transferring thread).
class UnplugAtTransfer final : public UsbBackend {
 public:
  // Each transport is wrapped in Counting so that every control transfer and pipe write through it
  // advances the count. A failed open stays null.
  UnplugAtTransfer(sim::InProcessBackend& inner, sim::SimAdapter& adapter) : inner_(inner), adapter_(adapter) {}
  bool ListDevicePaths(std::vector<std::string>* paths) override { return inner_.ListDevicePaths(paths); }
  std::unique_ptr<UsbTransport> Open(const std::string& path) override {
    std::unique_ptr<UsbTransport> transport = inner_.Open(path);
    return transport ? std::make_unique<Counting>(std::move(transport), *this) : nullptr;
  }

  // Transfers counted since the last reset, starting at 1. Program sets it back to zero, so
  // unplugAt counts from the start of each programming.
  uint64_t transfers = 0;
  // The largest value is the default, so a rig that never sets unplugAt is not unplugged.
  uint64_t unplugAt = std::numeric_limits<uint64_t>::max();

 private:
  class Counting final : public testing::ForwardingTransport {
   public:
    Counting(std::unique_ptr<UsbTransport> inner, UnplugAtTransfer& owner)
        : ForwardingTransport(std::move(inner)), owner_(owner) {}
    // The count comes before forwarding, so transfer number unplugAt already goes out to an
    // unplugged adapter.
    bool ControlTransfer(const SetupPacket& setup, uint8_t* data, uint32_t* transferred) override {
      owner_.Count();
      return ForwardingTransport::ControlTransfer(setup, data, transferred);
    }
    bool WritePipe(uint8_t pipeId, const uint8_t* data, uint32_t length, uint32_t* written) override {
      owner_.Count();
      return ForwardingTransport::WritePipe(pipeId, data, length, written);
    }

   private:
    UnplugAtTransfer& owner_;
  };

  // Pre-increment makes the first transfer number 1. Equality means the unplug fires once per
  // reset: with unplugAt = 3, only the third transfer triggers it.
  void Count() {
    if (++transfers == unplugAt) adapter_.Unplug();
  }

  sim::InProcessBackend& inner_;
  sim::SimAdapter& adapter_;
};

struct UnplugRig {
  // Members build in declaration order: dir and path exist before the body writes the file, and
  // counter wraps sim's backend before ctx takes its address.
  UnplugRig() : sim(sim::ChipVariant::SiliconRev1(), 1, Variant::Utility), counter(sim.backend, sim.adapter()) {
    original = ProductionImage("SN-0009");
    WriteBytes(path, original);
    // The file starts at SN-0009, and programming may go up to SN-000F.
    settings = {FromUtf8(path), u"SN-0009", u"SN-000F", 1};
    EXPECT_EQ(LibOpenConnection(ctx), 0u);
  }
  // Returns the last result the page received. A clean run gives 0 and an unplugged one gives 1,
  // as the test expects.
  uint32_t Program() {
    counter.transfers = 0;
    programmer.Handle({kSerialProgram, settings});
    return page.results.back();
  }

  zev::testing::TempDir dir;
  std::string path = dir.File("series.bin");
  std::vector<uint8_t> original;
  zev::testing::SimRig sim;
  UnplugAtTransfer counter;
  LibContext ctx{Variant::Utility, &counter};
  SerialSettings settings;
  FakeSerialPage page;
  // Declared last, so ctx and page are fully built before the programmer refers to them.
  SerialProgrammer programmer{ctx, page};
};

TEST(SerialProgrammingUnplug, AtTwentyMomentsTheAdapterFailsAndIsProgrammedAgainWithTheSameNumber) {
  uint64_t total = 0;
  {
    // A run with no unplug measures how many transfers one whole programming takes.
    UnplugRig clean;
    ASSERT_EQ(clean.Program(), 0u);
    total = clean.counter.transfers;
  }
  ASSERT_GT(total, 1000u) << "measure, write and read back";
  for (uint64_t moment = 0; moment < 20; ++moment) {
    // Unplug points are spread evenly over that run. With total = 2000, moment 0 gives 1, moment 1
    // gives 101 and moment 19 gives 1901. The +1 keeps the first point on a transfer number that
    // exists, because transfer 0 is never counted.
    const uint64_t at = 1 + moment * total / 20;
    UnplugRig rig;
    rig.counter.unplugAt = at;
    EXPECT_EQ(rig.Program(), 1u) << "unplugged before transfer " << at;
    EXPECT_EQ(FileBytes(rig.path), rig.original) << at << ": the file is as it was";
    EXPECT_EQ(rig.programmer.LastProgrammed(), u"") << at;
    EXPECT_EQ(rig.page.currentSerial, u"") << at << ": the edit was not advanced";
    EXPECT_EQ(rig.programmer.state(), kSerialArmed) << at;

    // Plugged back in: the same serial number, now verified, and the file moves on.
    rig.sim.adapter().Plug();
    // After the adapter is plugged back in, the connection is reopened and the programmer hears of
    // it before it programs again.
    LibCloseConnection(rig.ctx);
    ASSERT_EQ(LibOpenConnection(rig.ctx), 0u);
    rig.programmer.Handle({kSerialDeviceConnected, {}});
    // The retry runs without an unplug.
    rig.counter.unplugAt = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(rig.Program(), 0u) << at;
    // The adapter gets the serial number that failed before, and only now does the file move on by
    // one step, from SN-0009 to SN-000A.
    EXPECT_EQ(SerialIn(rig.sim.adapter().eeprom().bytes()), "SN-0009") << at;
    EXPECT_EQ(SerialIn(FileBytes(rig.path)), "SN-000A") << at;
    EXPECT_EQ(FileBytes(rig.path), ImageFileWithSerial(rig.original, u"SN-000A").bytes) << at;
    EXPECT_EQ(rig.page.questionsAbout.size(), 0u) << at << ": a failed adapter is not asked about";
  }
}

}  // namespace
}  // namespace zev::utility
