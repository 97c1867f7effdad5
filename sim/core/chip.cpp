/*
 * The simulated chip's register bus. A Read or Write goes to the first unit that decodes the
 * address, added order first. Failing that it goes to the plain register file, and otherwise it
 * counts as undecoded. Stuck bits are applied to every value read and to the read-back used to
 * judge writes, but they are never stored. Peek, Poke and ResetValue use the register file
 * directly, with no units, masks or faults involved.
 */
#include "sim/core/chip.h"

#include <cstdio>

#include "device/chip/registers.h"

namespace zev::sim {

// The identity resets are set before PowerUp copies each reset value into the live value, so the
// identity registers read as this variant's from the start. units_ is still empty here.
Chip::Chip(ChipVariant variant, SimTime& time) : variant_(variant), time_(time) {
  names_ = RegisterNamesOf(variant_.Registers());
  for (const RegisterRow& row : RegisterRowsOf(variant_.Registers())) {
    registers_[row.address] = {row.reset, row.reset, row.writable, row.readable};
  }
  // The identity registers reset to this chip's own identity.
  registers_[ID_REV].reset = variant_.IdRev();
  registers_[FPGA_REV].reset = variant_.FpgaRev();
  PowerUp();
}

Chip::~Chip() = default;

Unit* Chip::UnitFor(uint16_t address) {
  for (auto& unit : units_) {
    if (unit->Decodes(address)) return unit.get();
  }
  return nullptr;
}

uint32_t Chip::ApplyStuckBits(uint16_t address, uint32_t value) const {
  // High bits are set first and low bits cleared after, so a bit in both reads as 0: 0x0F with
  // high 0x10 and low 0x01 reads 0x1E.
  if (auto it = stuck_.find(address); it != stuck_.end()) value = (value | it->second.high) & ~it->second.low;
  return value;
}

uint32_t Chip::Read(uint16_t address, bool* undecoded) {
  uint32_t value = 0;
  bool missing = false;
  if (Unit* unit = UnitFor(address)) {
    value = unit->Read(address);
  } else if (auto it = registers_.find(address); it != registers_.end()) {
    value = it->second.value & it->second.readable;
  } else {
    missing = true;
    char text[64];
    std::snprintf(text, sizeof text, "read of undecoded address 0x%04X", address);
    ReportGuestError({GuestErrorKind::UndecodedAddress, address, 0, text});
  }
  value = ApplyStuckBits(address, value);
  if (undecoded != nullptr) *undecoded = missing;
  return value;
}

void Chip::Write(uint16_t address, uint32_t value, bool* undecoded) {
  bool missing = false;
  if (Unit* unit = UnitFor(address)) {
    unit->Write(address, value);
  } else if (auto it = registers_.find(address); it != registers_.end()) {
    Register& reg = it->second;
    // Software writes whole registers (read-modify-write): read-only bits written back
    // as they read are fine; only an attempt to change one is an error.
    const uint32_t reads = ApplyStuckBits(address, reg.value & reg.readable);
    // A register that reads 0x100 with writable 0xFF accepts 0x1FF, because bit 8 matches, but
    // refuses bits 0x300 of 0x2FF.
    if (const uint32_t refused = (value ^ reads) & ~reg.writable; refused != 0) {
      char text[96];
      std::snprintf(text, sizeof text, "write to read-only bits 0x%08X of %s", refused, Label(address).c_str());
      ReportGuestError({GuestErrorKind::ReadOnlyBits, address, refused, text});
    }
    // Only writable bits change, even when other bits were refused.
    reg.value = (reg.value & ~reg.writable) | (value & reg.writable);
  } else {
    missing = true;
    char text[80];
    std::snprintf(text, sizeof text, "write of 0x%08X to undecoded address 0x%04X", value, address);
    ReportGuestError({GuestErrorKind::UndecodedAddress, address, value, text});
  }
  if (undecoded != nullptr) *undecoded = missing;
}

void Chip::ReportGuestError(GuestError error) {
  // While an OwnAccess lives, errors are neither counted, forwarded nor kept.
  if (ownAccesses_ > 0) return;
  ++guestErrorCount_[error.kind];
  if (onGuestError_) onGuestError_(error);
  // Beyond kKeptGuestErrors, an error is still counted and passed to the handler.
  if (guestErrors_.size() < kKeptGuestErrors) guestErrors_.push_back(std::move(error));
}

void Chip::ClearGuestErrors() {
  guestErrors_.clear();
  guestErrorCount_ = {};
}

bool Chip::Bulk(std::span<const uint8_t> packet) {
  for (auto& unit : units_) {
    if (unit->HandleBulk(packet)) return true;
  }
  return false;
}

uint32_t Chip::Peek(uint16_t address) const {
  auto it = registers_.find(address);
  return it == registers_.end() ? 0 : it->second.value;
}

void Chip::Poke(uint16_t address, uint32_t value) {
  auto it = registers_.find(address);
  if (it != registers_.end()) {
    it->second.value = value;
  } else {
    // An unknown address becomes a fully readable and writable register with reset value 0, so bus
    // accesses reach it and PowerUp clears it.
    registers_[address] = {value, 0, 0xFFFFFFFF, 0xFFFFFFFF};
  }
}

std::string Chip::Label(uint16_t address) const {
  char text[48];
  if (const char* name = RegisterName(address)) {
    std::snprintf(text, sizeof text, "%s(0x%04X)", name, address);
  } else {
    std::snprintf(text, sizeof text, "0x%04X", address);
  }
  return text;
}

const char* Chip::RegisterName(uint16_t address) const {
  auto it = names_.find(address);
  return it == names_.end() ? nullptr : it->second;
}

uint32_t Chip::ResetValue(uint16_t address) const {
  auto it = registers_.find(address);
  return it == registers_.end() ? 0 : it->second.reset;
}

void Chip::PowerUp() {
  for (auto& [address, reg] : registers_) reg.value = reg.reset;
  for (auto& unit : units_) unit->Reset();
}

}  // namespace zev::sim
