/*
 * Carries out the EEPROM page's five operations on an open adapter. RunEepromOperation builds one
 * Operation for the call and dispatches on the enum. Each operation measures the EEPROM with
 * LanGetE2pSize2 where it needs the size, reports its outcome through the host and returns Passed,
 * Failed or Cancelled. Bulk transfers go through ReadEepromImage and WriteEepromImage, which move
 * 64-byte runs and ask the progress object before each run whether to stop.
 */
#include "ZEVUtility/core/eeprom_worker_operations.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "ZEVUtility/core/image_file_reader.h"
#include "ZEVUtility/rules/eeprom_operation_texts.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/core/atomic_file.h"
#include "device/eeprom/eeprom_controller.h"
#include "device/eeprom/eeprom_size.h"

namespace zev::utility {
namespace {

// Bytes moved between two looks at the stop request: about a tenth of a second of
// reads over a real bus, and only one extra busy check per run.
constexpr uint32_t kRunBytes = 64;

// A buffer of n + 1 bytes, or none when memory is exhausted.
std::unique_ptr<uint8_t[]> Buffer(uint32_t size) {
  // One byte more than asked, so a size of 0 still allocates; the bytes start zeroed, and
  // exhausted memory gives a null pointer instead of an exception.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]());
}

// Holds references to the caller's settings, host and progress and lives only for one
// RunEepromOperation call; Fail and Pass put the same text in the status and the log.
class Operation {
 public:
  Operation(UsbDevice* dev, const EepromOperationSettings& settings, EepromOperationHost& host,
            OperationProgress& progress)
      : dev_(dev), settings_(settings), host_(host), progress_(progress) {}

  OperationResult Read();
  OperationResult Save();
  OperationResult WriteByte();
  OperationResult WriteFile();
  OperationResult Erase();

 private:
  OperationResult Fail(std::u16string_view text) {
    host_.Report(text, text);
    return OperationResult::kFailed;
  }
  OperationResult Pass(std::u16string_view text) {
    host_.Report(text, text);
    return OperationResult::kPassed;
  }

  UsbDevice* dev_;
  const EepromOperationSettings& settings_;
  EepromOperationHost& host_;
  OperationProgress& progress_;
};

OperationResult Operation::Read() {
  const uint32_t size = LanGetE2pSize2(dev_);
  if (size == kEepromSizeFailed) return Fail(kSizeFailedText);
  const auto buffer = Buffer(size);
  if (!buffer) return Fail(kReadMemoryFailedText);
  if (!ReadEepromImage(dev_, buffer.get(), size, progress_)) return Fail(kReadFailedText);
  return Pass(ReadReport(std::span<const uint8_t>(buffer.get(), size)));
}

// The file is written only once the EEPROM is read, to a temporary file renamed over
// the target when complete: a failed read, a full disk or an I/O error leaves an
// existing file as it was, and a write failure is reported, not passed over.
OperationResult Operation::Save() {
  const uint32_t size = LanGetE2pSize2(dev_);
  if (size == kEepromSizeFailed) return Fail(kSizeFailedText);
  const auto buffer = Buffer(size);
  if (!buffer) return Fail(kReadMemoryFailedText);
  if (!ReadEepromImage(dev_, buffer.get(), size, progress_)) {
    const OperationReport report = SaveReadFailedReport();
    host_.Report(report.status, report.log);
    return OperationResult::kFailed;
  }
  const FileWriteResult written =
      WriteFileAtomically(ToUtf8(settings_.targetPath), std::span<const uint8_t>(buffer.get(), size));
  switch (written.failure) {
    case FileWriteResult::Failure::kNone:
      return Pass(SavedReport(settings_.targetPath));
    case FileWriteResult::Failure::kCreate:
      return Fail(kCreateFileFailedText);
    case FileWriteResult::Failure::kWrite:
      return Fail(kSaveFailedText);
  }
  // Reached only for a failure value the switch does not name.
  return Fail(kSaveFailedText);
}

OperationResult Operation::WriteByte() {
  const std::optional<ByteEntry> entry = host_.AskByteEntry();
  // A cancelled dialog reports nothing.
  if (!entry) return OperationResult::kCancelled;
  // Short-circuit: when write enable fails, no byte is written; once the byte is in, a failed
  // disable is not reported.
  if (!GfxEepromErWrEn(dev_) || !EepromWriteByte(dev_, entry->address, entry->value)) {
    return Fail(kByteWriteFailedText);
  }
  GfxEepromErWrDis(dev_);
  return Pass(kByteWrittenText);
}

OperationResult Operation::WriteFile() {
  const std::optional<std::u16string> path = host_.AskImageFile();
  if (!path) return OperationResult::kCancelled;
  ImageFileReader file(ToUtf8(*path));
  if (!file.open()) return Fail(kOpenFileFailedText);

  const uint32_t size = LanGetE2pSize2(dev_);
  // A failed measurement differs from every size the page knows, so it fails here too.
  if (size != settings_.knownEepromSize || size == kEepromSizeFailed) return Fail(kSizeFailedText);

  std::vector<uint8_t> fileBytes;
  ImageFileReader::ReadResult read = ImageFileReader::ReadResult::kLonger;
  // A file longer than the EEPROM is never read: read stays kLonger, so a 300-byte file for a
  // 256-byte EEPROM ends as too big. Read can still answer kLonger itself.
  if (file.size() <= size) read = file.Read(size, &fileBytes);
  if (read == ImageFileReader::ReadResult::kLonger) {
    host_.Report(kFileTooBigText, kFileTooBigText);
    host_.FileTooBig();
    return OperationResult::kFailed;
  }

  const auto image = Buffer(size);
  const auto readBack = Buffer(size);
  if (!image || !readBack) return Fail(kFileWriteMemoryFailedText);
  // Both buffers start as 0xFF, so a 100-byte file on a 256-byte EEPROM writes its bytes at 0 to
  // 99 and 0xFF at 100 to 255, and the comparison covers the padding too.
  std::fill_n(image.get(), size, 0xFF);
  std::fill_n(readBack.get(), size, 0xFF);
  // A file that cannot be read is not written half: an I/O error counts as no bytes.
  if (read == ImageFileReader::ReadResult::kFailed || fileBytes.empty()) return Fail(kFileReadFailedText);
  std::copy(fileBytes.begin(), fileBytes.end(), image.get());
  const auto fileLength = static_cast<uint32_t>(fileBytes.size());

  if (!WriteEepromImage(dev_, image.get(), size, progress_)) return Fail(kFileWriteFailedText);
  // The write time is the moment the write finished, taken before the read-back.
  const LocalTime now = settings_.clock->Now();
  if (!ReadEepromImage(dev_, readBack.get(), size, progress_)) {
    const OperationReport report = ReadBackFailedReport();
    host_.Report(report.status, report.log);
    return OperationResult::kFailed;
  }
  // Any differing byte in the whole image, padding included, fails the operation.
  if (!std::equal(image.get(), image.get() + size, readBack.get())) return Fail(kVerifyFailedText);

  std::tm writeTime{};
  // struct tm counts years from 1900 and months from 0, so month 3 becomes tm_mon 2.
  writeTime.tm_year = now.year - 1900;
  writeTime.tm_mon = now.month - 1;
  writeTime.tm_mday = now.day;
  writeTime.tm_hour = now.hour;
  writeTime.tm_min = now.minute;
  writeTime.tm_sec = now.second;
  const OperationReport report =
      FileWriteReport(*path, std::span<const uint8_t>(image.get(), size), fileLength, writeTime);
  host_.Report(report.status, report.log);
  return OperationResult::kPassed;
}

OperationResult Operation::Erase() {
  // Erase uses the same write-enable and write-disable pattern as the byte write.
  if (!GfxEepromErWrEn(dev_) || !GfxEepromEraseAll(dev_)) return Fail(kEraseFailedText);
  GfxEepromErWrDis(dev_);
  return Pass(kEraseDoneText);
}

}  // namespace

bool ReadEepromImage(UsbDevice* dev, uint8_t* buffer, uint32_t size, OperationProgress& progress) {
  // The progress total is the byte count, so each Advance adds the bytes of one run.
  progress.Begin(size);
  for (uint32_t start = 0; start < size; start += kRunBytes) {
    // A stop is seen only between runs, so a run already begun completes or fails on its own.
    if (progress.StopRequested()) return false;
    // The last run takes the rest: 300 bytes go as four runs of 64 and one of 44.
    const uint32_t count = std::min(kRunBytes, size - start);
    if (!EepromReadBlock(dev, start, buffer + start, count)) return false;
    progress.Advance(count);
  }
  return true;
}

bool WriteEepromImage(UsbDevice* dev, const uint8_t* data, uint32_t size, OperationProgress& progress) {
  progress.Begin(size);
  // Write enable is set once for all runs.
  if (!GfxEepromErWrEn(dev)) return false;
  for (uint32_t start = 0; start < size; start += kRunBytes) {
    if (progress.StopRequested()) return false;
    const uint32_t count = std::min(kRunBytes, size - start);
    if (!EepromWriteBlock(dev, start, data + start, count)) return false;
    progress.Advance(count);
  }
  GfxEepromErWrDis(dev);  // the bytes are in; a failed disable does not undo them
  return true;
}

OperationResult RunEepromOperation(UsbDevice* dev, EepromOperation operation, const EepromOperationSettings& settings,
                                   EepromOperationHost& host, OperationProgress& progress) {
  Operation run(dev, settings, host, progress);
  switch (operation) {
    case EepromOperation::kRead:
      return run.Read();
    case EepromOperation::kSave:
      return run.Save();
    case EepromOperation::kWriteByte:
      return run.WriteByte();
    case EepromOperation::kWriteFile:
      return run.WriteFile();
    case EepromOperation::kErase:
      return run.Erase();
  }
  // Reached only for a value outside the enum's five.
  return OperationResult::kFailed;
}

}  // namespace zev::utility
