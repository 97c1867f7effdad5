/*
 * Models the assist command register as a word plus a busy flag. A write that starts a command
 * (any write on generation 1, a write with bit 31 on generation 2) issues the register address
 * byte and then the data byte or a read command to the DesignWare core, and stores the finished
 * word with its completion time. Read and Write both call Settle first, so the busy bit clears
 * only when the register is next touched after the chip clock passes that time. A command the core
 * does not finish, or one held by the fault hook, stays busy until Reset.
 */
#include "sim/units/i2c_assist_sequencer.h"

#include <cstdio>

#include "device/chip/registers.h"
#include "sim/core/chip.h"
#include "sim/units/dw_i2c_core.h"

namespace zev::sim {

I2cAssistSequencer::I2cAssistSequencer(Chip& chip, DwI2cCore& core, const I2cMasterFaults& faults,
                                       uint32_t generation)
    : chip_(chip), core_(core), faults_(faults), generation_(generation) {}

void I2cAssistSequencer::Reset() {
  word_ = 0;
  busy_ = false;
  doneAtUs_.reset();
  result_ = 0;
}

bool I2cAssistSequencer::Decodes(uint16_t address) const {
  switch (generation_) {
    case 1:
      return address == IC_CSR;
    case 2:
      return address == IC_ACCESS;
    default:
      return false;
  }
}

// With doneAtUs_ empty this never fires, so a command that never finishes reads busy for good.
void I2cAssistSequencer::Settle() {
  if (busy_ && doneAtUs_ && chip_.NowUs() >= *doneAtUs_) {
    busy_ = false;
    word_ = result_;
  }
}

uint32_t I2cAssistSequencer::Read() {
  Settle();
  // While busy, the register reads the command just started with bit 31 set; the data byte and
  // error bit of result_ appear only after Settle swaps it in.
  return busy_ ? word_ | kBusy : word_;
}

void I2cAssistSequencer::Write(uint32_t value) {
  Settle();
  if (busy_) return;  // a running command cannot be replaced
  if (generation_ == 2 && (value & kBusy) == 0) {
    word_ = value;  // staged until the go bit
    return;
  }
  // The busy bit is stripped, so word_ and result_ never hold it themselves and Read adds it only
  // from busy_.
  Start(value & ~kBusy);
}

void I2cAssistSequencer::Start(uint32_t command) {
  word_ = command;
  busy_ = true;
  const uint64_t now = chip_.NowUs();
  const bool read = (command & kRead) != 0;
  if (!core_.Enabled()) {
    // The sequencer reports the failure in the word; software should not have asked.
    const auto address = static_cast<uint16_t>(generation_ == 1 ? IC_CSR : IC_ACCESS);
    char text[112];
    std::snprintf(text, sizeof text, "I2C assist command 0x%08X started at %s while the I2C master is disabled",
                  command, chip_.Label(address).c_str());
    chip_.ReportGuestError({GuestErrorKind::I2cDataWhileDisabled, address, command, text});
    result_ = command | kError;
    // Even the error completion waits the core's start time, so a poll right after the write still
    // sees busy.
    doneAtUs_ = now + DwI2cCore::kStartUs;
    return;
  }
  // The outcome of this first byte is discarded; only the second issue decides whether and when
  // the command finishes.
  core_.Issue(static_cast<uint16_t>((command >> 8) & 0xFF));  // the register address
  const I2cCommandOutcome outcome =
      core_.Issue(read ? DwI2cCore::kReadCommand : static_cast<uint16_t>(command & 0xFF));
  if (!outcome.finished || faults_.assistNeverFinishes) {
    doneAtUs_.reset();
    return;
  }
  const uint32_t data = read ? outcome.data : command & 0xFF;
  // Bit 29 is cleared and set again only on abort. Example: read command 0x20011200 returning 0x5A
  // gives 0x0001125A, or 0x2001125A if the target did not acknowledge.
  result_ = (command & ~(kError | 0xFFu)) | (outcome.aborted ? kError : 0) | data;
  doneAtUs_ = outcome.doneAtUs + DwI2cCore::kStopUs;
}

}  // namespace zev::sim
