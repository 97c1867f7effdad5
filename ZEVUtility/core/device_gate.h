#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/usb/usb_backend.h"

namespace zev::utility {

// Every transfer of the utility passes this gate. It lets one transfer through at a
// time, so the user-interface thread's single writes (the audio mute on a page
// change) and a worker's operation never meet inside the transport. At exit the
// shell closes it: the close waits only for the transfer in flight, and from then on
// only the closing thread's transfers pass; every other thread's transfer fails at
// once, as if the adapter had gone, so no worker touches the adapter once the exit
// clean-up has started, whether or not its operation has seen the stop request yet.
class DeviceGate {
 public:
  // Closes the gate to every thread but this one, then waits at most `wait` for the
  // transfer in flight: true once none is. Call again after false to go on waiting.
  bool TryClose(std::chrono::milliseconds wait);
  bool closed() const;

  // What the gated transports use around each transfer: false (no transfer) when the
  // gate is closed to this thread.
  bool Enter();
  void Leave();

 private:
  bool ClosedToMe() const { return closed_ && owner_ != std::this_thread::get_id(); }

  mutable std::mutex lock_;
  std::condition_variable idle_;
  bool inFlight_ = false;
  bool closed_ = false;
  std::thread::id owner_;
};

// The backend the utility's library context uses: adapters and their transports
// behind a DeviceGate.
class GatedBackend final : public UsbBackend {
 public:
  GatedBackend(UsbBackend& inner, DeviceGate& gate) : inner_(inner), gate_(gate) {}

  bool ListDevicePaths(std::vector<std::string>* paths) override { return inner_.ListDevicePaths(paths); }
  std::unique_ptr<UsbTransport> Open(const std::string& path) override;
  std::string LastErrorText() const override { return inner_.LastErrorText(); }
  bool LastOpenDenied() const override { return inner_.LastOpenDenied(); }
  // The walk reads what the host knows of its devices; it moves nothing on the adapter.
  bool WalkTopology(UsbTopology* topology) override { return inner_.WalkTopology(topology); }

 private:
  UsbBackend& inner_;
  DeviceGate& gate_;
};

}  // namespace zev::utility
