#pragma once

#include <cstdint>
#include <string>

#include "device/usb/usb_backend.h"
#include "tests/support/forwarding_transport.h"

namespace zev::bench {

// A transport that stands in front of another and forwards everything to it except
// large bulk writes: those it takes as written at the hand-off, without passing them on,
// and counts. Benchmarks use it to time the host's work up to the USB transport apart
// from the virtual adapter's work of storing what it receives.
class BulkHandoffTransport final : public testing::ForwardingTransport {
 public:
  // Bulk writes of at least `largeBytes` stop here. `inner` is not owned.
  BulkHandoffTransport(UsbTransport* inner, uint32_t largeBytes) : ForwardingTransport(inner), largeBytes_(largeBytes) {}

  bool WritePipe(uint8_t pipeId, const uint8_t* data, uint32_t length, uint32_t* written) override {
    if (length < largeBytes_) return ForwardingTransport::WritePipe(pipeId, data, length, written);
    ++handedOff_;
    handedOffBytes_ += length;
    *written = length;
    return true;
  }

  // Large bulk writes taken so far, and their bytes.
  uint64_t HandedOff() const { return handedOff_; }
  uint64_t HandedOffBytes() const { return handedOffBytes_; }

 private:
  uint32_t largeBytes_;
  uint64_t handedOff_ = 0;
  uint64_t handedOffBytes_ = 0;
};

}  // namespace zev::bench
