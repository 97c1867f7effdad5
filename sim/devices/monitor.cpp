/*
 * Implements a monitor's DDC target and the helpers that load an EDID file and wire a monitor onto
 * one of the I2C master's two buses. Reads walk the EDID, counting the bytes delivered and, when a
 * fault is set, counting down to silence. PlugMonitor clears both buses of monitors before it
 * attaches a new one, so at most one monitor is wired at a time.
 */
#include "sim/devices/monitor.h"

#include <algorithm>
#include <stdexcept>

#include "sim/units/i2c_master_unit.h"

namespace zev::sim {
namespace {

constexpr size_t kBlockSize = 128;
constexpr size_t kAddressableBytes = 256;

constexpr uint32_t kPort2Selector = 0;
constexpr uint32_t kPort1Selector = 1;

}  // namespace

Monitor::Monitor(std::vector<uint8_t> edid) : edid_(std::move(edid)) {
  if (edid_.size() < kBlockSize) throw std::invalid_argument("an EDID needs at least one 128-byte block");
}

bool Monitor::WriteRegister(uint8_t, uint8_t) { return true; }

std::optional<uint8_t> Monitor::ReadRegister(uint8_t reg) {
  // A zero budget answers nothing. A negative budget is never decremented, so it answers forever,
  // while a positive one counts down by one per byte.
  if (answersLeft_ == 0) return std::nullopt;
  if (answersLeft_ > 0) --answersLeft_;
  ++bytesRead_;
  // The register wraps within the first 256 bytes, or within 128 for a single block: register 0x85
  // on a 128-byte EDID reads byte 5.
  const size_t partSize = std::min(edid_.size(), kAddressableBytes);
  return edid_[reg % partSize];
}

std::vector<uint8_t> ReadEdidFile(const std::string& path, FileKinds kinds) {
  std::vector<uint8_t> bytes;
  std::string reason;
  // Asking for one byte more than the maximum lets the size check below catch any longer file
  // without reading all of it.
  if (!ReadFileBounded(path, kMaxEdidBytes + 1, kinds, &bytes, &reason)) {
    throw std::runtime_error("EDID file '" + path + "' cannot be read: " + reason);
  }
  if (bytes.size() < kBlockSize) {
    throw std::runtime_error("EDID file '" + path + "' holds " + std::to_string(bytes.size()) +
                             " bytes; an EDID block has 128");
  }
  if (bytes.size() > kMaxEdidBytes) {
    throw std::runtime_error("EDID file '" + path + "' is longer than " + std::to_string(kMaxEdidBytes) +
                             " bytes, the most an EDID can hold");
  }
  return bytes;
}

void PlugMonitor(I2cMasterUnit& i2c, MonitorBus bus, const std::shared_ptr<Monitor>& monitor) {
  const I2cAddress address = I2cAddress::EightBit(kMonitorDdcAddress);
  for (uint32_t selector : {kPort2Selector, kPort1Selector}) {
    // Only Monitor targets are detached; another kind of device at the same address stays.
    if (dynamic_cast<Monitor*>(i2c.Bus(selector).Target(address)) != nullptr) i2c.Bus(selector).Detach(address);
  }
  if (bus == MonitorBus::None || !monitor) return;
  i2c.Bus(bus == MonitorBus::Port2 ? kPort2Selector : kPort1Selector).Attach(address, monitor);
}

Monitor* ConnectMonitor(I2cMasterUnit& i2c, MonitorBus bus, std::span<const uint8_t> edid) {
  std::shared_ptr<Monitor> monitor;
  // The span is copied into the monitor, whose constructor throws for fewer than 128 bytes.
  if (bus != MonitorBus::None) monitor = std::make_shared<Monitor>(std::vector<uint8_t>(edid.begin(), edid.end()));
  PlugMonitor(i2c, bus, monitor);
  // The pointer borrows from the bus's shared ownership and stays valid while the monitor is
  // attached.
  return monitor.get();
}

}  // namespace zev::sim
