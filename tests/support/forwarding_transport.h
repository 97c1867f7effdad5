#pragma once

#include <memory>
#include <string>
#include <utility>

#include "device/usb/usb_backend.h"

namespace zev::testing {

// A transport that hands every call to another one. A test derives from it and
// overrides the calls it watches (counting transfers, unplugging at one, copying state).
class ForwardingTransport : public UsbTransport {
 public:
  explicit ForwardingTransport(std::unique_ptr<UsbTransport> inner) : owned_(std::move(inner)), inner_(owned_.get()) {}
  // `inner` is not owned and must outlive this transport.
  explicit ForwardingTransport(UsbTransport* inner) : inner_(inner) {}

  bool QuerySpeed(uint8_t* speed) override { return inner_->QuerySpeed(speed); }
  bool QueryInterfaceSettings(uint8_t alternate, uint8_t* count) override {
    return inner_->QueryInterfaceSettings(alternate, count);
  }
  bool QueryPipe(uint8_t alternate, uint8_t index, PipeInfo* pipe) override {
    return inner_->QueryPipe(alternate, index, pipe);
  }
  bool ControlTransfer(const SetupPacket& setup, uint8_t* data, uint32_t* transferred) override {
    return inner_->ControlTransfer(setup, data, transferred);
  }
  bool ResetPipe(uint8_t pipeId) override { return inner_->ResetPipe(pipeId); }
  bool WritePipe(uint8_t pipeId, const uint8_t* data, uint32_t length, uint32_t* written) override {
    return inner_->WritePipe(pipeId, data, length, written);
  }
  std::string LastErrorText() const override { return inner_->LastErrorText(); }

 private:
  std::unique_ptr<UsbTransport> owned_;
  UsbTransport* inner_;
};

}  // namespace zev::testing
