/*
 * Programs one production adapter. WriteAndVerifyAdapter reads the image file, measures the
 * EEPROM, puts the job's serial number into the image, writes it, then reads it back and compares
 * every byte, gathering a result code and reports in an AdapterOutcome. AdvanceImageFile works out
 * the next serial number and rewrites the file atomically to hold it. ProgramAdapter calls it only
 * after a verified write with a new serial number. ReadAdapterSerial reads the whole EEPROM to
 * find the serial number an attached adapter holds.
 */
#include "ZEVUtility/core/adapter_programming.h"

#include <algorithm>

#include "ZEVUtility/core/eeprom_worker_operations.h"
#include "ZEVUtility/core/image_file_reader.h"
#include "ZEVUtility/rules/format_utf16.h"
#include "ZEVUtility/rules/production_checks.h"
#include "ZEVUtility/rules/production_texts.h"
#include "ZEVUtility/rules/serial_field.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/core/atomic_file.h"
#include "device/eeprom/eeprom_size.h"

namespace zev::utility {
namespace {

// An outcome carrying only a result code, with no reports, bytes or next serial number.
AdapterOutcome Failed(uint32_t result) {
  AdapterOutcome outcome;
  outcome.result = result;
  return outcome;
}

// A report whose two texts are the same string.
OperationReport Same(std::u16string_view text) { return {std::u16string(text), std::u16string(text)}; }

// The file still holds the serial number just used: ticking the box again later
// would give it to a second adapter unless the file or the edit is put right.
std::u16string FileNotRewrittenLine(std::u16string_view path, std::u16string_view fileSerial,
                                    std::u16string_view nextSerial) {
  return u"The binary file " + std::u16string(path) + u" still holds Serial Number:" + std::u16string(fileSerial) +
         u"; the next device must get Serial Number:" + std::u16string(nextSerial) + u"\r\n";
}

}  // namespace

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct rather than a shared static one, so callers on different
  // threads do not clash.
  localtime_r(&now, &local);
  return local;
}

AdapterOutcome WriteAndVerifyAdapter(UsbDevice* dev, const AdapterJob& job, const WriteClock& clock,
                                     OperationProgress& progress) {
  AdapterOutcome outcome;
  // After the image is built, any failure is reported by job kind: 8 for a new serial number, 9
  // for the same one again.
  const uint32_t failed = job.newSerial ? kAdapterNewSerialFailed : kAdapterSameSerialFailed;
  const std::string path = ToUtf8(job.sourcePath);

  // Steps 1 to 5: the file, the EEPROM's size, the image.
  ImageFileReader file(path);
  if (!file.open()) return Failed(kAdapterFileUnusable);
  const uint32_t size = LanGetE2pSize2(dev);
  if (size == kEepromSizeFailed) return Failed(kAdapterSizeFailed);
  std::vector<uint8_t> fileBytes;
  // Starting at kLonger means a file larger than the EEPROM is refused without being read. For
  // example, a 600-byte file on a 512-byte EEPROM gives kAdapterFileTooBig.
  ImageFileReader::ReadResult read = ImageFileReader::ReadResult::kLonger;
  if (file.size() <= size) read = file.Read(size, &fileBytes);
  if (read == ImageFileReader::ReadResult::kLonger) return Failed(kAdapterFileTooBig);
  // An I/O error counts as no bytes read: nothing is written half.
  if (read == ImageFileReader::ReadResult::kFailed) return Failed(kAdapterFileUnreadable);
  // The image is built at the EEPROM's size with job.serial in the file's serial field. Every
  // fault ends the job here, before anything is written to the device.
  const SerialImage image = ImageForAdapter(fileBytes, size, job.serial);
  switch (image.fault) {
    case SerialImage::Fault::kNone:
      break;
    case SerialImage::Fault::kFileTooBig:
      return Failed(kAdapterFileTooBig);
    case SerialImage::Fault::kFileEmpty:
    case SerialImage::Fault::kBadLocator:
      return Failed(kAdapterFileUnreadable);
    case SerialImage::Fault::kSerialTooLong:
      // Cutting the serial number would give this adapter another one's number.
      outcome.result = failed;
      outcome.reports.push_back(Same(FormatUtf16("Serial Number %s is longer than the serial number field of the binary "
                                                 "file; the device is not programmed.\r\n",
                                                 ToUtf8(job.serial).c_str())));
      return outcome;
  }
  // A non-empty notStored does not stop programming; it only adds a warning report first.
  if (!image.notStored.empty()) outcome.reports.push_back(Same(SerialNotStoredWarning(image.notStored)));

  // Step 8: write.
  outcome.fileBytes = std::move(fileBytes);
  outcome.written = image.bytes;
  // This reference points into outcome.written, which is not moved again before return, so it
  // stays valid.
  const std::vector<uint8_t>& bytes = outcome.written;
  if (!WriteEepromImage(dev, bytes.data(), size, progress)) {
    outcome.result = failed;
    outcome.reports.push_back(Same(kFileWriteFailedText));
    return outcome;
  }

  // Steps 9 to 11: read back and compare.
  std::vector<uint8_t> readBack(size, 0xFF);
  // The time is taken after the write and before the read-back, and it goes into the programmed
  // report.
  const std::tm writeTime = clock();
  if (!ReadEepromImage(dev, readBack.data(), size, progress)) {
    outcome.result = failed;
    outcome.reports.push_back(ProgramReadBackFailedReport(job.newSerial));
    return outcome;
  }
  outcome.readBack = std::move(readBack);
  // Any differing byte over the full EEPROM size fails the verify, and the read-back is kept in
  // the outcome.
  if (outcome.readBack != bytes) {
    outcome.result = failed;
    outcome.reports.push_back(Same(kVerifyFailedText));
    return outcome;
  }
  // The report gets the file's own length, which can be shorter than the EEPROM size that was
  // written.
  const auto fileLength = static_cast<uint32_t>(outcome.fileBytes.size());
  outcome.reports.push_back(Same(ProgrammedReport(job.sourcePath, bytes, fileLength, writeTime, job.newSerial)));
  outcome.result = kAdapterProgrammed;
  return outcome;
}

void AdvanceImageFile(const AdapterJob& job, AdapterOutcome* outcome) {
  // Step 13: the series moves on and the file holds the next serial number. The
  // rewrite is atomic: a failure part way leaves the old file whole.
  outcome->advanced = true;
  // nextSerial and advanced are set before the rewrite is tried, so the outcome carries the next
  // serial number even if the rewrite fails.
  outcome->nextSerial = NextSerialNumber(job.current, job.maximum, job.increment);
  const SerialImage next = ImageFileWithSerial(outcome->fileBytes, outcome->nextSerial);
  // If the image cannot be rebuilt or the atomic write fails, a programmed result becomes
  // kAdapterFileUnusable. The device stays programmed, and the report says the file still holds
  // job.serial.
  if (!next.ok() || !WriteFileAtomically(ToUtf8(job.sourcePath), next.bytes).ok()) {
    outcome->result = kAdapterFileUnusable;
    outcome->reports.push_back(Same(FileNotRewrittenLine(job.sourcePath, job.serial, outcome->nextSerial)));
  }
}

AdapterOutcome ProgramAdapter(UsbDevice* dev, const AdapterJob& job, const WriteClock& clock,
                              OperationProgress& progress) {
  AdapterOutcome outcome = WriteAndVerifyAdapter(dev, job, clock, progress);
  // Same-serial jobs and failed writes leave the image file untouched.
  if (outcome.result == kAdapterProgrammed && job.newSerial) AdvanceImageFile(job, &outcome);
  return outcome;
}

AdapterSerial ReadAdapterSerial(UsbDevice* dev) {
  AdapterSerial found;
  const uint32_t size = LanGetE2pSize2(dev);
  if (size == kEepromSizeFailed) {
    found.status = AdapterSerial::Status::kSizeFailed;
    return found;
  }
  std::vector<uint8_t> eeprom(size, 0xFF);
  // A failed read keeps the default status kReadFailed, with no serial number.
  if (!ReadEepromImage(dev, eeprom.data(), size, NoProgress())) return found;
  found.status = AdapterSerial::Status::kRead;
  // With kRead, serial may still be empty when the EEPROM holds no serial number.
  found.serial = SerialOnDevice(eeprom);
  return found;
}

}  // namespace zev::utility
