/*
 * Exposes SimAdapter objects to the device library through the UsbBackend and UsbTransport
 * interfaces, naming each "sim:N" by its index in the attach list. Each transport notes the
 * adapter's generation when it is opened and caches the endpoints of the configuration at the
 * adapter's speed. Later calls compare the adapter's current generation with the stored one, so a
 * handle from before a replug fails and the adapter records the attempt. Fault flags and the
 * open-transport count live on the backend and are reached through the reference each transport
 * holds.
 */
#include "sim/usb/inprocess_backend.h"

namespace zev::sim {
namespace {

// Any speed other than Full, Super included, reports the high-speed code.
uint8_t SpeedCode(BusSpeed speed) { return speed == BusSpeed::Full ? kSpeedFull : kSpeedHigh; }

uint8_t PortSpeedCode(BusSpeed speed) {
  switch (speed) {
    case BusSpeed::Full:
      return kPortSpeedFull;
    case BusSpeed::High:
      return kPortSpeedHigh;
    case BusSpeed::Super:
      break;
  }
  // Super, and any value outside the enum, reach this return.
  return kPortSpeedSuper;
}

class InProcessTransport final : public UsbTransport {
 public:
  InProcessTransport(InProcessBackend& backend, SimAdapter& adapter)
      : backend_(backend), adapter_(adapter), generation_(adapter.generation()) {
    // Paired with the destructor, so openTransports counts transports currently alive.
    ++backend_.openTransports;
    // The endpoints of the configuration the adapter presents now.
    const std::vector<uint8_t> config = adapter.descriptors().Configuration(adapter.speed());
    // Descriptors are walked by their own length byte; a zero length ends the walk, since stepping
    // by 0 would never advance.
    for (size_t i = 0; i + 1 < config.size() && config[i] != 0; i += config[i]) {
      // Type 0x05 is an endpoint descriptor; the bound check makes sure byte i + 6 exists before
      // bytes 2..5 are read. Max packet size is little-endian, e.g. 0x00 0x02 gives 512.
      if (config[i + 1] == 0x05 && i + 6 < config.size()) {
        PipeInfo pipe;
        pipe.pipeId = config[i + 2];
        pipe.type = static_cast<PipeType>(config[i + 3] & 3);
        pipe.maxPacketSize = static_cast<uint16_t>(config[i + 4] | config[i + 5] << 8);
        pipes_.push_back(pipe);
      }
    }
  }
  ~InProcessTransport() override { --backend_.openTransports; }

  bool QuerySpeed(uint8_t* speed) override {
    // Alive also requires the adapter to be plugged, so an unplugged adapter fails here even with
    // a current handle.
    if (backend_.failSpeedQuery || !Alive()) return false;
    *speed = SpeedCode(adapter_.speed());
    return true;
  }
  bool QueryInterfaceSettings(uint8_t alternate, uint8_t* endpointCount) override {
    if (alternate != 0 || !Alive()) return false;
    *endpointCount = static_cast<uint8_t>(pipes_.size());
    return true;
  }
  bool QueryPipe(uint8_t alternate, uint8_t index, PipeInfo* pipe) override {
    // Answered from the list cached at open; failPipeQueryIndex of -1 never matches, since index
    // is 0..255.
    if (alternate != 0 || index >= pipes_.size() || index == backend_.failPipeQueryIndex) return false;
    *pipe = pipes_[index];
    return true;
  }
  bool ControlTransfer(const SetupPacket& setup, uint8_t* data, uint32_t* transferred) override {
    // wIndex is the address recorded for a stale control transfer.
    if (Stale(setup.wIndex)) return false;
    const TransferResult result = adapter_.Control(setup, data);
    *transferred = result.length;
    return result.ok();
  }
  bool ResetPipe(uint8_t pipeId) override { return !Stale(pipeId) && adapter_.ClearHalt(pipeId).ok(); }
  bool WritePipe(uint8_t pipeId, const uint8_t* data, uint32_t length, uint32_t* written) override {
    *written = 0;
    if (Stale(pipeId)) return false;
    const TransferResult result = adapter_.BulkOut(pipeId, std::span<const uint8_t>(data, length));
    *written = result.length;
    return result.ok();
  }

 private:
  bool Alive() const { return adapter_.plugged() && adapter_.generation() == generation_; }
  // A handle from before the adapter last joined the bus reaches nothing; the attempt
  // is still recorded. An unplugged adapter records its own failures.
  bool Stale(uint16_t address) {
    if (adapter_.generation() == generation_) return false;
    adapter_.RecordVanishedTransfer(address);
    return true;
  }

  InProcessBackend& backend_;
  SimAdapter& adapter_;
  uint64_t generation_;
  std::vector<PipeInfo> pipes_;
};

}  // namespace

// N is the position in the attach order, so unplugged adapters leave gaps in the numbering instead
// of shifting the others down.
bool InProcessBackend::ListDevicePaths(std::vector<std::string>* paths) {
  paths->clear();
  if (failEnumeration_) return false;
  for (size_t i = 0; i < adapters_.size(); ++i) {
    if (adapters_[i]->plugged()) paths->push_back("sim:" + std::to_string(i));
  }
  return true;
}

std::unique_ptr<UsbTransport> InProcessBackend::Open(const std::string& path) {
  for (size_t i = 0; i < adapters_.size(); ++i) {
    // A path that names no adapter, or an unplugged one, yields nullptr.
    if (path == "sim:" + std::to_string(i) && adapters_[i]->plugged()) {
      return std::make_unique<InProcessTransport>(*this, *adapters_[i]);
    }
  }
  return nullptr;
}

bool InProcessBackend::WalkTopology(UsbTopology* topology) {
  *topology = UsbTopology{};
  if (failEnumeration_) return false;
  for (size_t i = 0; i < adapters_.size(); ++i) {
    SimAdapter& adapter = *adapters_[i];
    if (!adapter.plugged()) continue;
    ++topology->connectedDevices;
    const std::vector<uint8_t> device = adapter.descriptors().Device(adapter.speed());
    // Little-endian field of the device descriptor; at() throws if the descriptor is too short.
    // Offsets 2, 8 and 10 hold bcdUSB, idVendor and idProduct.
    auto word = [&device](size_t at) { return static_cast<uint16_t>(device.at(at) | device.at(at + 1) << 8); };
    UsbPortEntry entry;
    entry.bus = 1;
    // Port is index plus one, e.g. "sim:0" sits at port 1.
    entry.portPath = {static_cast<uint8_t>(i + 1)};
    entry.bcdUSB = word(2);
    entry.idVendor = word(8);
    entry.idProduct = word(10);
    entry.speed = PortSpeedCode(adapter.speed());
    topology->adapters.push_back(std::move(entry));
  }
  return true;
}

}  // namespace zev::sim
