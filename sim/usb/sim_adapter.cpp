/*
 * Puts a chip model behind one virtual USB device. The constructor wires the time source, chip,
 * standard units, board, EEPROM content and DRAM size, powers the chip up and builds the USB
 * descriptors from the EEPROM. Control sends vendor requests to 4-byte register reads and writes
 * on the chip, and answers standard requests from the descriptors; BulkOut feeds the chip's bulk
 * path. Both charge bus time, apply link faults and write to the trace. A device reset the chip
 * asks for waits until the current request has its result, then unplugs and replugs the adapter,
 * which raises the generation.
 */
#include "sim/usb/sim_adapter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "device/eeprom/eeprom_image_builder.h"
#include "sim/units/dram_unit.h"
#include "sim/units/eeprom_unit.h"
#include "sim/units/standard_units.h"

namespace zev::sim {
namespace {

constexpr uint8_t kGetStatus = 0x00;
constexpr uint8_t kClearFeature = 0x01;
constexpr uint8_t kSetFeature = 0x03;
constexpr uint8_t kSetAddress = 0x05;
constexpr uint8_t kGetDescriptor = 0x06;
constexpr uint8_t kGetConfiguration = 0x08;
constexpr uint8_t kSetConfiguration = 0x09;
constexpr uint8_t kGetInterface = 0x0A;
constexpr uint8_t kSetInterface = 0x0B;

// The reply is cut to wLength and its length reported, e.g. an 18-byte descriptor asked for with
// wLength 8 copies 8; a zero count skips memcpy entirely.
TransferResult Reply(const std::vector<uint8_t>& bytes, uint8_t* data, uint16_t wLength) {
  const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(bytes.size()), wLength);
  if (n > 0) std::memcpy(data, bytes.data(), n);
  return {TransferStatus::Ok, n};
}

}  // namespace

std::vector<uint8_t> DefaultEepromImage() {
  std::vector<uint8_t> image;
  std::string error;
  // A failed build throws with the builder's own message.
  if (!BuildEepromImage(EepromImageFields{}, 512, &image, &error)) throw std::logic_error(error);
  return image;
}

SimAdapter::SimAdapter(Options options) : clock_(options.clock), speed_(options.speed) {
  // A null clock means an owned RealTime; time_ points at whichever source is used and must be set
  // before the chip is built on it.
  if (clock_ != nullptr) {
    time_ = clock_;
  } else {
    realTime_ = std::make_unique<RealTime>();
    time_ = realTime_.get();
  }
  chip_ = std::make_unique<Chip>(options.variant, *time_);
  // Errors raised during a register access are held back so the trace shows the access first and
  // its errors after it.
  chip_->SetGuestErrorHandler([this](const GuestError& error) {
    if (inRegisterAccess_) {
      accessGuestErrors_.push_back(error);
    } else {
      trace_.RecordGuestError(error);
    }
  });
  AddStandardUnits(*chip_);
  board_ = std::make_unique<Board>(*chip_, options.board);
  eepromUnit_ = chip_->Find<EepromUnit>();
  // Thrown here because eeprom_ and LoadEeprom both depend on the unit.
  if (eepromUnit_ == nullptr) throw std::logic_error("the chip model has no EEPROM unit");
  eeprom_ = &eepromUnit_->part();
  // Empty options get the default 512-byte image.
  eeprom_->Assign(options.eeprom.empty() ? DefaultEepromImage() : std::move(options.eeprom));
  // SetSizeBytes returning false means the size has no DRAM part, which aborts construction.
  if (!chip_->Find<DramUnit>()->array().SetSizeBytes(options.dramBytes)) {
    throw std::logic_error("the DRAM model has no part of " + std::to_string(options.dramBytes) + " bytes");
  }
  chip_->PowerUp();
  // The handler only raises a flag; Control and BulkOut run the reset once the request that
  // triggered it has produced its result.
  chip_->SetDeviceResetHandler([this] { resetPending_ = true; });
  LoadEeprom();
}

SimAdapter::~SimAdapter() = default;

void SimAdapter::LoadEeprom() {
  eepromUnit_->LoadPresets();
  // Descriptors are rebuilt from the part's current bytes, so EEPROM edits show only after this
  // runs.
  descriptors_ = UsbDescriptors::FromEeprom(eeprom_->bytes());
}

void SimAdapter::Unplug() {
  // Unplugging twice does nothing, and the listener hears only real changes.
  if (!plugged_) return;
  plugged_ = false;
  if (listener_) listener_(BusEvent::Left);
}

void SimAdapter::Plug() {
  // A Plug while plugged does nothing, so generation counts only real joins; the chip is powered
  // up and its EEPROM loaded before the adapter shows as plugged.
  if (plugged_) return;
  chip_->PowerUp();
  LoadEeprom();
  plugged_ = true;
  ++generation_;
  if (listener_) listener_(BusEvent::Joined);
}

void SimAdapter::DeviceReset() {
  // The chip reloads its configuration from the EEPROM, leaves and rejoins the bus.
  Unplug();
  Plug();
}

void SimAdapter::RecordVanishedTransfer(uint16_t address) {
  Charge(kControlTransferUs);
  trace_.Record(TraceEvent(TraceEvent::Kind::Failed, address));
}

void SimAdapter::Charge(uint64_t us) {
  // With real time nothing advances; bus time is simulated only when a SimClock was given.
  if (clock_ != nullptr) clock_->AdvanceUs(us);
}

bool SimAdapter::TakeFault(uint16_t address, bool isRegister) {
  // failNext is used up by any transfer that reaches this check, register or bulk; failAddresses
  // applies only to register requests.
  if (faults_.failNext > 0) {
    --faults_.failNext;
    return true;
  }
  return isRegister && faults_.failAddresses.contains(address);
}

TransferResult SimAdapter::Control(const SetupPacket& setup, uint8_t* data) {
  // A transfer to a device that is gone still takes the host its time to fail, so
  // polling loops reach their timeouts.
  Charge(kControlTransferUs);
  // Countdown example: with 2, the first transfer leaves 1, the second 0, and the third unplugs
  // and leaves -1, so it fires once; -1 never fires.
  if (faults_.unplugAfterTransfers == 0) Unplug();
  if (faults_.unplugAfterTransfers >= 0) --faults_.unplugAfterTransfers;
  if (!plugged_) {
    trace_.Record(TraceEvent(TraceEvent::Kind::Failed, setup.wIndex));
    return {TransferStatus::NoDevice, 0};
  }
  // Request type bits 6:5 equal to 2 mean vendor, bit 7 set means device to host.
  const bool vendor = (setup.bmRequestType & 0x60) == 0x40;
  const bool vendorRead = vendor && (setup.bmRequestType & 0x80) != 0;
  // These faults are taken before the chip sees the request, so a failed write leaves the register
  // untouched.
  if (TakeFault(setup.wIndex, vendor) || (vendorRead && faults_.failReadAddresses.contains(setup.wIndex))) {
    trace_.Record(TraceEvent(TraceEvent::Kind::Failed, setup.wIndex));
    return {TransferStatus::Failed, 0};
  }
  TransferResult result = vendor ? RegisterRequest(setup, data) : StandardRequest(setup, data);
  // The reset runs after the result is computed, so the request that caused it still returns its
  // result.
  if (resetPending_) {
    resetPending_ = false;
    DeviceReset();
  }
  return result;
}

TransferResult SimAdapter::RegisterRequest(const SetupPacket& setup, uint8_t* data) {
  // Register requests move exactly 4 bytes; any other length stalls.
  if (faults_.stallControl || setup.wLength != 4) {
    trace_.Record(TraceEvent(TraceEvent::Kind::Failed, setup.wIndex));
    return {TransferStatus::Stall, 0};
  }
  // The guest errors of this access go to the trace after the access itself.
  inRegisterAccess_ = true;
  const TransferResult result = ChipAccess(setup, data);
  inRegisterAccess_ = false;
  // Flushed after ChipAccess recorded the access itself.
  for (const GuestError& error : accessGuestErrors_) trace_.RecordGuestError(error);
  accessGuestErrors_.clear();
  return result;
}

TransferResult SimAdapter::ChipAccess(const SetupPacket& setup, uint8_t* data) {
  bool undecoded = false;
  // Read: the value goes out little-endian, e.g. 0x12345678 fills data with 78 56 34 12.
  if (setup.bmRequestType == 0xC0 && setup.bRequest == 0xA1) {
    const uint32_t value = chip_->Read(setup.wIndex, &undecoded);
    for (int i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(value >> (8 * i));
    TraceEvent event(TraceEvent::Kind::RegRead, setup.wIndex, value);
    event.undecoded = undecoded;
    event.name = chip_->RegisterName(setup.wIndex);
    trace_.Record(std::move(event));
    return {TransferStatus::Ok, 4};
  }
  // Write: data[0..3] are assembled little-endian into the register value.
  if (setup.bmRequestType == 0x40 && setup.bRequest == 0xA0) {
    const uint32_t value = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    // Recorded before the write takes effect, so a write that resets the chip is
    // still seen in order.
    TraceEvent event(TraceEvent::Kind::RegWrite, setup.wIndex, value);
    event.name = chip_->RegisterName(setup.wIndex);
    chip_->Write(setup.wIndex, value, &undecoded);
    event.undecoded = undecoded;
    trace_.Record(std::move(event));
    return {TransferStatus::Ok, 4};
  }
  // Any other vendor request stalls and is traced as failed.
  trace_.Record(TraceEvent(TraceEvent::Kind::Failed, setup.wIndex));
  return {TransferStatus::Stall, 0};
}

TransferResult SimAdapter::StandardRequest(const SetupPacket& setup, uint8_t* data) {
  // wValue is traced as the address and type << 8 | request as the value, e.g. 0x8006 for an IN
  // GET_DESCRIPTOR.
  trace_.Record(TraceEvent(TraceEvent::Kind::Control, setup.wValue,
                 static_cast<uint32_t>(setup.bmRequestType) << 8 | setup.bRequest));
  const bool in = (setup.bmRequestType & 0x80) != 0;
  switch (setup.bRequest) {
    case kGetDescriptor: {
      if (!in) break;
      const uint8_t type = static_cast<uint8_t>(setup.wValue >> 8);
      const uint8_t index = static_cast<uint8_t>(setup.wValue);
      std::optional<std::vector<uint8_t>> reply;
      switch (type) {
        case 0x01:
          reply = descriptors_.Device(speed_);
          break;
        case 0x02:
          // Only configuration index 0 exists; other indexes stall.
          if (index == 0) reply = descriptors_.Configuration(speed_);
          break;
        case 0x03:
          reply = descriptors_.String(index);
          break;
        case 0x06:
          reply = descriptors_.DeviceQualifier(speed_);
          break;
        case 0x07:
          reply = descriptors_.OtherSpeedConfiguration(speed_);
          break;
        case 0x0F:
          reply = descriptors_.Bos();
          break;
        default:
          break;
      }
      // Unknown descriptor types, and descriptors the set does not provide, stall.
      if (!reply) return {TransferStatus::Stall, 0};
      return Reply(*reply, data, setup.wLength);
    }
    case kGetStatus:
      if (in) {
        const uint8_t recipient = setup.bmRequestType & 0x1F;
        // Bit 0 (self-powered) is reported only when the recipient is the device.
        const uint8_t status = recipient == 0 && descriptors_.SelfPowered() ? 1 : 0;
        return Reply({status, 0}, data, setup.wLength);
      }
      break;
    case kGetConfiguration:
      // The configuration always reads as 1 and the interface as alternate 0; the set requests
      // below change nothing.
      if (in) return Reply({1}, data, setup.wLength);
      break;
    case kGetInterface:
      if (in) return Reply({0}, data, setup.wLength);
      break;
    case kSetConfiguration:
    case kSetInterface:
    case kSetAddress:
    case kSetFeature:
      if (!in) return {TransferStatus::Ok, 0};
      break;
    case kClearFeature:
      if (!in) {
        // Recipient endpoint (2) with feature 0 (endpoint halt) goes to ClearHalt with the
        // endpoint from the low byte of wIndex; other features are accepted without effect.
        if ((setup.bmRequestType & 0x1F) == 2 && setup.wValue == 0) return ClearHalt(static_cast<uint8_t>(setup.wIndex));
        return {TransferStatus::Ok, 0};
      }
      break;
    default:
      break;
  }
  return {TransferStatus::Stall, 0};
}

TransferResult SimAdapter::ClearHalt(uint8_t endpoint) {
  if (!plugged_) return {TransferStatus::NoDevice, 0};
  if (faults_.failClearHalt) return {TransferStatus::Failed, 0};
  // Only the two endpoints the descriptors declare can be cleared; others stall.
  if (endpoint != UsbDescriptors::kBulkOutEndpoint && endpoint != UsbDescriptors::kInterruptInEndpoint) {
    return {TransferStatus::Stall, 0};
  }
  return {TransferStatus::Ok, 0};
}

TransferResult SimAdapter::BulkOut(uint8_t endpoint, std::span<const uint8_t> data) {
  if (!plugged_) {
    // This also charges a full control transfer's time.
    RecordVanishedTransfer(endpoint);
    return {TransferStatus::NoDevice, 0};
  }
  // A quarter of a control transfer plus bytes at 104857 per ms, whole milliseconds and remainder
  // taken apart. For 1 MiB: 10 ms gives 10000 us, remainder 6 bytes gives 0, plus 147, so 10147
  // us.
  Charge(kControlTransferUs / 4 + data.size() / kBulkBytesPerMs * 1000 +
         (data.size() % kBulkBytesPerMs) * 1000 / kBulkBytesPerMs);
  // The time is charged and the stall checked before TakeFault, so a stall does not use up
  // failNext.
  if (endpoint != UsbDescriptors::kBulkOutEndpoint || faults_.stallBulk) {
    trace_.Record(TraceEvent(TraceEvent::Kind::Failed, endpoint));
    return {TransferStatus::Stall, 0};
  }
  if (TakeFault(endpoint, false)) {
    trace_.Record(TraceEvent(TraceEvent::Kind::Failed, endpoint));
    return {TransferStatus::Failed, 0};
  }
  TraceEvent event(TraceEvent::Kind::Bulk, endpoint, 0, static_cast<uint32_t>(data.size()));
  // Only the first kBulkHeadBytes, or fewer, are kept in the trace.
  event.head.assign(data.begin(), data.begin() + std::min(data.size(), TraceEvent::kBulkHeadBytes));
  trace_.Record(std::move(event));
  chip_->Bulk(data);
  // As in Control, a reset the chip requested during the bulk data runs only after it has been
  // fully delivered.
  if (resetPending_) {
    resetPending_ = false;
    DeviceReset();
  }
  return {TransferStatus::Ok, static_cast<uint32_t>(data.size())};
}

}  // namespace zev::sim
