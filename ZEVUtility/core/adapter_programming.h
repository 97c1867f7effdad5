#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ZEVUtility/rules/eeprom_operation_texts.h"
#include "ZEVUtility/rules/serial_number.h"
#include "device/core/operation_progress.h"
#include "device/usb/usb_device.h"

namespace zev::utility {

// Programming one adapter in production: the image file read anew, the serial
// number written into its serial field, written to the EEPROM, read back and
// compared; then, for a new serial number, the image file rewritten with the next one.

// Results, as the programming thread's dialog sub-codes use them.
enum AdapterResult : uint32_t {
  kAdapterProgrammed = 2,
  kAdapterFileUnusable = 3,   // the file cannot be opened, or cannot be rewritten afterwards
  kAdapterSizeFailed = 4,     // the EEPROM cannot be measured
  kAdapterFileTooBig = 5,
  kAdapterNoMemory = 6,
  kAdapterFileUnreadable = 7, // empty, or its serial field is no longer sound
  kAdapterNewSerialFailed = 8,
  kAdapterSameSerialFailed = 9,
};

struct AdapterJob {
  std::u16string sourcePath;
  // F: a new serial number (`serial` is the current one) or the same one again
  // (`serial` is the last one programmed).
  bool newSerial = true;
  std::u16string serial;
  // With newSerial: where the next serial number comes from.
  SerialNumber current;
  SerialNumber maximum;
  uint64_t increment = 1;
};

struct AdapterOutcome {
  uint32_t result = kAdapterFileUnusable;
  // What to put in front of the status text and log, in order.
  std::vector<OperationReport> reports;
  // A new serial number was used up: the serial number the next adapter gets (also
  // when the file could not be rewritten with it).
  bool advanced = false;
  std::u16string nextSerial;
  // The bytes behind the outcome, for whoever keeps a record of each adapter: the
  // file as read, the image written to the EEPROM (empty when nothing was written)
  // and what was read back (empty when the read-back did not happen or failed).
  std::vector<uint8_t> fileBytes;
  std::vector<uint8_t> written;
  std::vector<uint8_t> readBack;
};

// The local time of the write, for the report.
using WriteClock = std::function<std::tm()>;
std::tm LocalTimeNow();

// Long transfers end early, as a failure of their step, once `progress` asks to stop.
// ProgramAdapter is WriteAndVerifyAdapter followed, for a new serial number that
// verified, by AdvanceImageFile; callers that must do something in between (the
// command line appends its record first) call the two steps themselves.
AdapterOutcome WriteAndVerifyAdapter(UsbDevice* dev, const AdapterJob& job, const WriteClock& clock = LocalTimeNow,
                                     OperationProgress& progress = NoProgress());
// The series moves on: `outcome` (verified, for job.newSerial) gets the next serial
// number and the image file is rewritten atomically to hold it. When the rewrite
// fails the file keeps the serial number just used and the result becomes
// kAdapterFileUnusable with a report saying so.
void AdvanceImageFile(const AdapterJob& job, AdapterOutcome* outcome);
AdapterOutcome ProgramAdapter(UsbDevice* dev, const AdapterJob& job, const WriteClock& clock = LocalTimeNow,
                              OperationProgress& progress = NoProgress());

// The serial number an attached adapter presents, read from its whole EEPROM (the
// check of an adapter that arrives).
struct AdapterSerial {
  enum class Status { kRead, kSizeFailed, kReadFailed } status = Status::kReadFailed;
  std::optional<std::u16string> serial;  // with kRead: nothing when the EEPROM holds none
};
AdapterSerial ReadAdapterSerial(UsbDevice* dev);

}  // namespace zev::utility
