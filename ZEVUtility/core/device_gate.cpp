/*
 * Wraps every transport opened through the gated backend so that each transfer runs between
 * DeviceGate::Enter and Leave, one at a time across all threads. The gate keeps its state under
 * one mutex: a flag for a transfer in flight, a closed flag, and the thread that closed it, all
 * read by the condition variable's waits. After TryClose, Enter refuses every thread but the
 * closer. A refused call never reaches the inner transport and leaves a fixed closing text for
 * LastErrorText.
 */
#include "ZEVUtility/core/device_gate.h"

namespace zev::utility {
namespace {

constexpr char kClosedText[] = "the utility is closing";

class GatedTransport final : public UsbTransport {
 public:
  // The wrapper owns the inner transport. The gate is held by reference and must outlive every
  // transport GatedBackend opens.
  GatedTransport(std::unique_ptr<UsbTransport> inner, DeviceGate& gate) : inner_(std::move(inner)), gate_(gate) {}

  bool QuerySpeed(uint8_t* speed) override {
    return Through([&] { return inner_->QuerySpeed(speed); });
  }
  bool QueryInterfaceSettings(uint8_t alternate, uint8_t* endpointCount) override {
    return Through([&] { return inner_->QueryInterfaceSettings(alternate, endpointCount); });
  }
  bool QueryPipe(uint8_t alternate, uint8_t index, PipeInfo* pipe) override {
    return Through([&] { return inner_->QueryPipe(alternate, index, pipe); });
  }
  bool ControlTransfer(const SetupPacket& setup, uint8_t* data, uint32_t* transferred) override {
    return Through([&] { return inner_->ControlTransfer(setup, data, transferred); });
  }
  bool ResetPipe(uint8_t pipeId) override {
    return Through([&] { return inner_->ResetPipe(pipeId); });
  }
  bool WritePipe(uint8_t pipeId, const uint8_t* data, uint32_t length, uint32_t* written) override {
    *written = 0;
    return Through([&] { return inner_->WritePipe(pipeId, data, length, written); });
  }
  std::string LastErrorText() const override {
    std::lock_guard lock(textLock_);
    return lastError_;
  }

 private:
  template <typename Call>
  bool Through(Call call) {
    if (!gate_.Enter()) {
      std::lock_guard lock(textLock_);
      lastError_ = kClosedText;
      return false;
    }
    const bool ok = call();
    // The inner error text is copied before Leave, while this thread still holds the gate, so no
    // other gated transfer can run in between and replace it.
    std::string text = ok ? std::string() : inner_->LastErrorText();
    gate_.Leave();
    if (!ok) {
      std::lock_guard lock(textLock_);
      lastError_ = std::move(text);
    }
    return ok;
  }

  std::unique_ptr<UsbTransport> inner_;
  DeviceGate& gate_;
  mutable std::mutex textLock_;
  // Guarded by textLock_ rather than the gate's lock, so LastErrorText can be read while another
  // thread's transfer holds the gate.
  std::string lastError_;
};

}  // namespace

bool DeviceGate::TryClose(std::chrono::milliseconds wait) {
  std::unique_lock lock(lock_);
  // Closed to new transfers of other threads at once; then wait for the one in flight.
  closed_ = true;
  owner_ = std::this_thread::get_id();
  // The predicate is checked first, so with nothing in flight this returns true at once. On
  // timeout it returns the predicate, false while a transfer still runs; closed_ stays set either
  // way.
  return idle_.wait_for(lock, wait, [this] { return !inFlight_; });
}

bool DeviceGate::closed() const {
  std::lock_guard lock(lock_);
  return closed_;
}

bool DeviceGate::Enter() {
  std::unique_lock lock(lock_);
  // A thread that is not the closer and is waiting here is woken by the next Leave; it then finds
  // the gate closed and gives up.
  idle_.wait(lock, [this] { return !inFlight_ || ClosedToMe(); });
  // Checked again after the wait, because a non-owner can find nothing in flight and the gate
  // closed at the same time, and it must still be refused.
  if (ClosedToMe()) return false;
  inFlight_ = true;
  return true;
}

void DeviceGate::Leave() {
  {
    std::lock_guard lock(lock_);
    inFlight_ = false;
  }
  // notify_all wakes both a TryClose waiting for idle and every Enter waiting for its turn.
  idle_.notify_all();
}

std::unique_ptr<UsbTransport> GatedBackend::Open(const std::string& path) {
  std::unique_ptr<UsbTransport> inner = inner_.Open(path);
  if (inner == nullptr) return nullptr;
  // A failed inner open is passed on as null, with no wrapper.
  return std::make_unique<GatedTransport>(std::move(inner), gate_);
}

}  // namespace zev::utility
