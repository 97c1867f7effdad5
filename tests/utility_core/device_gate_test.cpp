/*
 * Tests DeviceGate through GatedBackend. The fake backend's transports share counters of transfers
 * in flight and a latch that holds any transfer with request 0xEE. One test checks that two
 * transports on one adapter never overlap transfers. The other checks that TryClose times out
 * while a transfer is held, yet leaves the gate closed, and succeeds once the transfer ends. After
 * the close, only the closing thread's transfers pass.
 */
#include "ZEVUtility/core/device_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace zev::utility {
namespace {

using namespace std::chrono_literals;

// A transport whose transfers can be held in flight.
class HeldTransport final : public UsbTransport {
 public:
  HeldTransport(std::atomic<int>& inFlight, std::atomic<int>& most, std::latch& release)
      : inFlight_(inFlight), most_(most), release_(release) {}
  bool QuerySpeed(uint8_t*) override { return true; }
  bool QueryInterfaceSettings(uint8_t, uint8_t*) override { return true; }
  bool QueryPipe(uint8_t, uint8_t, PipeInfo*) override { return true; }
  bool ControlTransfer(const SetupPacket& setup, uint8_t*, uint32_t*) override {
    const int now = inFlight_.fetch_add(1) + 1;
    int seen = most_.load();
    // A lock-free maximum: a failed compare-exchange reloads seen, and the loop stops once most_
    // already holds now or more.
    while (now > seen && !most_.compare_exchange_weak(seen, now)) {
    }
    // Only request 0xEE waits on the latch; any other transfer returns at once.
    if (setup.bRequest == 0xEE) release_.wait();  // held until released
    inFlight_.fetch_sub(1);
    return true;
  }
  bool ResetPipe(uint8_t) override { return true; }
  bool WritePipe(uint8_t, const uint8_t*, uint32_t, uint32_t*) override { return true; }

 private:
  std::atomic<int>& inFlight_;
  std::atomic<int>& most_;
  std::latch& release_;
};

class HeldBackend final : public UsbBackend {
 public:
  bool ListDevicePaths(std::vector<std::string>* paths) override {
    *paths = {"a"};
    return true;
  }
  std::unique_ptr<UsbTransport> Open(const std::string&) override {
    // Every transport shares the backend's counters and latch, so most spans both transports.
    return std::make_unique<HeldTransport>(inFlight, most, release);
  }
  std::atomic<int> inFlight{0};
  std::atomic<int> most{0};
  // Count 1: a single count_down releases every held transfer, now and later.
  std::latch release{1};
};

// Two transports of one adapter behind a gate.
struct GatedPair {
  HeldBackend inner;
  DeviceGate gate;
  GatedBackend backend{inner, gate};
  std::unique_ptr<UsbTransport> first = backend.Open("a");
  // Both transports use path "a", so the gate treats them as one adapter.
  std::unique_ptr<UsbTransport> second = backend.Open("a");
};

TEST(DeviceGate, OneTransferAtATime) {
  GatedPair pair;
  // Released up front, so no transfer is held in this test.
  pair.inner.release.count_down();
  auto hammer = [](UsbTransport* transport) {
    uint32_t n = 0;
    for (int i = 0; i < 2000; ++i) transport->ControlTransfer(SetupPacket{}, nullptr, &n);
  };
  std::thread a(hammer, pair.first.get());
  std::thread b(hammer, pair.second.get());
  a.join();
  b.join();
  // A most of 1 over 4000 transfers from two threads shows that the gate never let two run at
  // once.
  EXPECT_EQ(pair.inner.most, 1);
}

// The close waits for the transfer in flight only; afterwards the closing thread's
// transfers pass and every other thread's fail at once.
TEST(DeviceGate, CloseWaitsForTheTransferInFlightThenAdmitsOnlyTheCloser) {
  GatedPair pair;
  HeldBackend& inner = pair.inner;
  DeviceGate& gate = pair.gate;
  UsbTransport* worker = pair.first.get();
  UsbTransport* mine = pair.second.get();
  std::atomic<bool> heldDone{false};
  std::thread held([&] {
    uint32_t n = 0;
    worker->ControlTransfer(SetupPacket{0, 0xEE, 0, 0, 0}, nullptr, &n);
    heldDone = true;
  });
  while (inner.inFlight.load() == 0) std::this_thread::yield();
  EXPECT_FALSE(gate.TryClose(20ms)) << "a transfer is in flight";
  EXPECT_TRUE(gate.closed());
  inner.release.count_down();
  // The test thread calls TryClose, so it is the closer whose later transfers through mine pass.
  EXPECT_TRUE(gate.TryClose(10s));
  held.join();
  EXPECT_TRUE(heldDone);

  uint32_t n = 0;
  EXPECT_TRUE(mine->ControlTransfer(SetupPacket{}, nullptr, &n));
  bool otherPassed = true;
  std::string otherText;
  std::thread other([&] {
    otherPassed = worker->ControlTransfer(SetupPacket{}, nullptr, &n);
    // The refused transfer fails without reaching the inner transport, and its error text is read
    // on the same thread.
    otherText = worker->LastErrorText();
  });
  other.join();
  EXPECT_FALSE(otherPassed);
  EXPECT_EQ(otherText, "the utility is closing");
}

}  // namespace
}  // namespace zev::utility
