/*
 * Runs production programming as a small state machine, one command at a time. Stop ends it in
 * every state, a program command runs while armed or waiting for a device, and a device-connected
 * command received while waiting re-arms it and schedules a check of the new adapter. Program
 * decides between a new serial number and asking to reuse the last one, programs the adapter, and
 * reports through the page; after a success, and after a declined reuse, the state is waiting for
 * a device.
 */
#include "ZEVUtility/core/serial_programmer.h"

#include "ZEVUtility/rules/production_texts.h"
#include "ZEVUtility/rules/serial_field.h"

namespace zev::utility {

std::u16string SerialProgrammer::LastProgrammed() const {
  std::lock_guard lock(lock_);
  return lastProgrammed_;
}

bool SerialProgrammer::Handle(const SerialCommand& command, OperationProgress& progress) {
  // Returning false makes the thread request its own end.
  if (command.value == kSerialStop) {
    state_ = kSerialStopping;
    return false;
  }
  switch (state_) {
    // While armed, a device-connected command is dropped; only program does anything.
    case kSerialArmed:
      if (command.value == kSerialProgram) Program(command.settings, progress);
      break;
    case kSerialWaitingForDevice:
      if (command.value == kSerialProgram) {
        state_ = kSerialArmed;
        Program(command.settings, progress);
      } else if (command.value == kSerialDeviceConnected) {
        state_ = kSerialArmed;
        arrivalCheckDue_ = true;
      }
      break;
    // In kSerialStopping every command returns false, which also ends the thread.
    default:
      return false;
  }
  return true;
}

bool SerialProgrammer::ArrivedAdapterIsTheLastOne() {
  const AdapterSerial onDevice = ReadAdapterSerial(ConnectedDevice(ctx_));
  if (onDevice.status == AdapterSerial::Status::kSizeFailed) page_.DeviceCheckMessage(kArrivalSizeFailedText);
  // An adapter whose serial cannot be read counts as not the last one, so it gets a new number.
  if (!onDevice.serial) return false;
  // The field holds the serial number padded with "0" to its length.
  const std::optional<std::u16string> stored =
      SerialFieldText(LastProgrammed(), static_cast<uint32_t>(onDevice.serial->size()));
  // A serial that cannot be padded to the field's length also counts as a different adapter.
  return stored && *stored == *onDevice.serial;
}

void SerialProgrammer::Program(const SerialSettings& settings, OperationProgress& progress) {
  if (arrivalCheckDue_) {
    arrivalCheckDue_ = false;
    // The check runs once per arrival, and its result sets F for this program and for later ones.
    newSerial_ = !ArrivedAdapterIsTheLastOne();
  }
  const std::u16string last = LastProgrammed();
  // With F clear the user must confirm reusing the last number; anything but Yes cancels with
  // result 2 and waits for the next adapter.
  if (!newSerial_ && page_.DialogRequest(1, last) != PromptAnswer::Yes) {
    state_ = kSerialWaitingForDevice;
    page_.OperationDone(2);
    return;
  }
  AdapterJob job;
  job.sourcePath = settings.sourcePath;
  job.newSerial = newSerial_;
  // A reprogram reuses the last serial; a new adapter takes the current edit's text.
  job.serial = newSerial_ ? settings.current : last;
  job.current = ParseSerialNumber(settings.current);
  job.maximum = ParseSerialNumber(settings.maximum);
  job.increment = settings.increment;
  const AdapterOutcome outcome = ProgramAdapter(ConnectedDevice(ctx_), job, clock_, progress);
  for (const OperationReport& report : outcome.reports) page_.Report(report);
  if (outcome.advanced) {
    {
      // Locked because the user-interface thread reads this through LastProgrammed.
      std::lock_guard lock(lock_);
      lastProgrammed_ = job.serial;
    }
    page_.ShowCurrentSerial(outcome.nextSerial);
  }
  if (outcome.result == kAdapterProgrammed) {
    page_.OperationDone(0);
    page_.DialogRequest(kProductionSuccessSubCode, last);
    // Clearing F means a second start on the same adapter asks about reuse, until an arrival check
    // finds a different adapter.
    newSerial_ = false;
    state_ = kSerialWaitingForDevice;
    return;
  }
  // The adapter is tried again with the same serial number at the next start.
  page_.OperationDone(1);
  // The failure's result doubles as its dialog's sub-code; the state and F stay as they were.
  page_.DialogRequest(outcome.result, last);
}

}  // namespace zev::utility
