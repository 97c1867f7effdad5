/*
 * Reads the production image file with three outcomes: it cannot be opened, it is longer than the
 * limit for the known EEPROM size, or it is read and handed to CheckSerialModeImage, whose result
 * decides whether it is accepted.
 */
#include "ZEVUtility/core/serial_mode_file.h"

#include "ZEVUtility/core/image_file_reader.h"

namespace zev::utility {

SerialModeFile ReadSerialModeFile(const std::string& path, uint32_t knownEepromSize) {
  SerialModeFile file;
  ImageFileReader reader(path);
  if (!reader.open()) {
    file.image.error = kSerialModeOpenFailedText;
    return file;
  }
  const uint32_t limit = SerialModeFileLimit(knownEepromSize);
  // A file longer than the limit is refused without being read.
  const ImageFileReader::ReadResult read =
      reader.size() > limit ? ImageFileReader::ReadResult::kLonger : reader.Read(limit, &file.bytes);
  // A kLonger from Read itself is refused the same way as the size check.
  if (read == ImageFileReader::ReadResult::kLonger) {
    file.image.error = kSerialModeFileTooBigText;
    file.bytes.clear();
    return file;
  }
  // After a failed read the check runs on an empty buffer rather than a partial one.
  if (read == ImageFileReader::ReadResult::kFailed) file.bytes.clear();
  file.image = CheckSerialModeImage(file.bytes, knownEepromSize);
  return file;
}

}  // namespace zev::utility
