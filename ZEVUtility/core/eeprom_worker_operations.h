#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ZEVUtility/core/local_time.h"
#include "ZEVUtility/rules/byte_edit.h"
#include "device/core/operation_progress.h"
#include "device/usb/usb_device.h"

namespace zev::utility {

// The five operations of the EEPROM page, in the order of its radio buttons. The
// page's worker runs them; zevtool and production programming run the same code.
enum class EepromOperation : uint32_t { kRead = 0, kSave = 1, kWriteByte = 2, kWriteFile = 3, kErase = 4 };
inline constexpr uint32_t kEepromOperationCount = 5;

// The outcome as the page shows it ("Last Operation Status").
enum class OperationResult : uint32_t { kPassed = 0, kFailed = 1, kCancelled = 2 };

// What an operation needs from whoever runs it: where its texts go and the dialogs it
// asks for. Called on the operation's thread; an implementation that shows dialogs
// elsewhere hands the request over and waits (the page: `DialogRequest`), and answers
// "cancelled" when it is told to stop while waiting.
class EepromOperationHost {
 public:
  virtual ~EepromOperationHost() = default;
  // To report: `status` goes in front of the status text, `log` to the log (the same
  // text but where the operation says otherwise).
  virtual void Report(std::u16string_view status, std::u16string_view log) = 0;
  // The byte edit dialog (and the page's own question for value 0 at address 0):
  // the byte to write, or nothing when the user did not say "OK"/"Yes".
  virtual std::optional<ByteEntry> AskByteEntry() = 0;
  // The image file to write: its full path, or nothing when cancelled.
  virtual std::optional<std::u16string> AskImageFile() = 0;
  // The file is bigger than the EEPROM: the box that says so. The operation then
  // ends Failed.
  virtual void FileTooBig() = 0;
};

// The page state an operation reads, taken when the operation is queued.
struct EepromOperationSettings {
  std::u16string targetPath;      // save: the target folder joined with the file name
  uint32_t knownEepromSize = 0;   // write from a file: the size measured at creation or arrival
  LocalClock* clock = &SystemLocalClock();  // the write time of a file write
};

// Runs `operation` on the open adapter `dev` to its end and returns its result, having
// reported its texts through `host`. Long transfers report their progress in bytes and
// end early, as a failure of the step they were in, once `progress` asks to stop.
OperationResult RunEepromOperation(UsbDevice* dev, EepromOperation operation, const EepromOperationSettings& settings,
                                   EepromOperationHost& host, OperationProgress& progress = NoProgress());

// The EEPROM's n bytes from address 0, read in runs between which `progress` is asked
// whether to stop. False when a read failed or a stop came.
bool ReadEepromImage(UsbDevice* dev, uint8_t* buffer, uint32_t size, OperationProgress& progress);
// Writes `size` bytes from address 0 (write enable, the bytes, write disable) in runs
// between which `progress` is asked whether to stop. False on a failure or a stop.
bool WriteEepromImage(UsbDevice* dev, const uint8_t* data, uint32_t size, OperationProgress& progress);

}  // namespace zev::utility
