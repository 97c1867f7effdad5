/*
 * Runs single-byte register transfers on an I2C bus for the HDMI core through three registers: a
 * target word, a data byte and a command word whose go bit starts the transfer. The transfer
 * happens at once on the I2C master's selected bus, but the command reads busy until the simulated
 * bus time has passed. Each register access calls Settle first, which ends a finished transfer,
 * loads the result word and reports the acknowledgement to the owner's callback.
 */
#include "sim/units/hdmi_assist.h"

#include "device/chip/registers.h"
#include "device/video/hdmi/sii9134_registers.h"
#include "sim/core/chip.h"
#include "sim/units/dw_i2c_core.h"
#include "sim/units/i2c_master_unit.h"

namespace zev::sim {
namespace {

constexpr uint32_t kOperation = 0x7;
constexpr uint32_t kOperationWrite = 6;
constexpr uint32_t kOperationRead = 0;

}  // namespace

HdmiAssist::HdmiAssist(Chip& chip, std::function<void(bool)> onDone) : chip_(chip), onDone_(std::move(onDone)) {}

void HdmiAssist::Reset() {
  target_ = data_ = word_ = result_ = 0;
  busy_ = false;
  doneAtUs_.reset();
  acknowledged_ = true;
}

// Completion is lazy: it happens at the first access after the deadline, and the callback runs
// once per transfer.
void HdmiAssist::Settle() {
  if (busy_ && doneAtUs_ && chip_.NowUs() >= *doneAtUs_) {
    busy_ = false;
    word_ = result_;
    if (onDone_) onDone_(acknowledged_);
  }
}

uint32_t HdmiAssist::Read(uint32_t reg) {
  Settle();
  switch (reg) {
    case HDMI_ASSIST_TARGET:
      return target_;
    case HDMI_ASSIST_DATA:
      return data_;
    default:
      // Busy shows as the go bit in the command word.
      return busy_ ? word_ | kGo : word_;
  }
}

void HdmiAssist::Write(uint32_t reg, uint32_t value) {
  Settle();
  if (busy_) return;  // the registers hold still while a transfer runs
  switch (reg) {
    case HDMI_ASSIST_TARGET:
      target_ = value;
      return;
    case HDMI_ASSIST_DATA:
      data_ = value & 0xFF;
      return;
    default:
      // A command word without the go bit is only stored.
      if ((value & kGo) == 0) {
        word_ = value;
        return;
      }
      Start(value & ~kGo);
  }
}

bool HdmiAssist::Transfer(bool read, uint64_t* busUs) {
  I2cMasterUnit* master = chip_.Find<I2cMasterUnit>();
  // The target's low byte holds the device address shifted left once, and bits 16-23 the register:
  // a target of 0x00100040 means device 0x20, register 0x10.
  const uint8_t device = static_cast<uint8_t>((target_ & 0xFF) >> 1);
  const uint8_t reg = static_cast<uint8_t>(target_ >> 16);
  I2cBus* bus = master != nullptr ? &master->Bus(chip_.Peek(I2C_SEL) & 3) : nullptr;
  // START, device address, register byte; a read adds a restart, the address and the byte.
  *busUs = DwI2cCore::kStartUs + DwI2cCore::kByteUs + DwI2cCore::kStopUs;
  if (bus == nullptr || !bus->SetPointer(device, reg)) return false;
  *busUs += DwI2cCore::kByteUs;
  if (!read) {
    *busUs += DwI2cCore::kByteUs;
    return bus->Write(device, static_cast<uint8_t>(data_));
  }
  *busUs += DwI2cCore::kStartUs + 2 * DwI2cCore::kByteUs;
  const std::optional<uint8_t> byte = bus->Read(device);
  // A read that gets no byte leaves 0xFF in the data register and counts as not acknowledged.
  data_ = byte.value_or(0xFF);
  return byte.has_value();
}

void HdmiAssist::Start(uint32_t command) {
  ++commands_;
  word_ = command;
  busy_ = true;
  const uint32_t operation = command & kOperation;
  uint64_t busUs = 0;
  // Only the write and read operations touch the bus; any other operation completes with the error
  // bit set.
  acknowledged_ = (operation == kOperationWrite || operation == kOperationRead) &&
                  Transfer(operation == kOperationRead, &busUs);
  // The error bit in the result is set on no acknowledgement and cleared otherwise.
  result_ = (command & ~kError) | (acknowledged_ ? 0 : kError);
  if (neverFinishes) {
    doneAtUs_.reset();
    return;
  }
  // With neverFinishes there is no deadline, so Settle never ends the transfer and the registers
  // stay frozen.
  doneAtUs_ = chip_.NowUs() + busUs;
}

}  // namespace zev::sim
