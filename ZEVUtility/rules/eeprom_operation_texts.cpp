/*
 * Assembles the status and log texts of the EEPROM operations from the shared text constants,
 * FormatText and HexDump. Reports whose two texts differ come back as an OperationReport, built as
 * {status, log}. FileWriteReport uses WrittenSizeLine and WriteTimeLine for its size and time
 * lines.
 */
#include "ZEVUtility/rules/eeprom_operation_texts.h"

#include "ZEVUtility/rules/hex_dump.h"
#include "ZEVUtility/rules/text_format.h"

namespace zev::utility {

std::u16string ReadReport(std::span<const uint8_t> contents) {
  return u"Successfully read The EEPROM contents\r\n" +
         FormatText(u"EEPROM Size : %d Bytes\r\n", {contents.size()}) + u"EEPROM contents::\r\n" + HexDump(contents);
}

OperationReport SaveReadFailedReport() {
  // The status gets the save failure above the read failure, and the log gets the read failure
  // alone.
  return {std::u16string(kSaveFailedText) + std::u16string(kReadFailedText), std::u16string(kReadFailedText)};
}

std::u16string SavedReport(std::u16string_view fullPath) {
  return FormatText(u"EEPROM content successfully saved in a bin file.\r\nPlease check file '%s'.\r\n", {fullPath});
}

OperationReport ReadBackFailedReport() {
  return {u"Failed to read back the EEPROM contents, hence can not verify. Try again\r\n",
          u"Failed to read back the  EEPROM contents, hence can not verify. Try again\r\n"};
}

OperationReport FileWriteReport(std::u16string_view fullPath, std::span<const uint8_t> written, uint32_t fileBytes,
                                const std::tm& writeTime) {
  const std::u16string details = WrittenSizeLine(static_cast<uint32_t>(written.size()), fileBytes) +
                                 u"New EEPROM contents are::\r\n" + HexDump(written);
  const std::u16string source = FormatText(u"Source bin file:: %s\r\n", {fullPath});
  OperationReport report;
  report.log = std::u16string(kFileWriteDoneText) + source + std::u16string(kVerifiedText) + details;
  // The status differs from the log in two ways: a second verified line comes before the source,
  // and the write time comes ahead of the size line and dump.
  report.status = std::u16string(kFileWriteDoneText) + std::u16string(kVerifiedText) + source +
                  std::u16string(kVerifiedText) + WriteTimeLine(writeTime) + details;
  return report;
}

std::u16string WrittenSizeLine(uint32_t eepromSize, uint32_t fileBytes, SizeLineSpelling spelling) {
  // A file at least as big as the EEPROM gives plain Bytes. A shorter one, say 100 bytes into 256,
  // gets (initial)Bytes, and only then does the spelling choose lower-case bytes.
  if (fileBytes >= eepromSize) {
    return FormatText(u"EEPROM Size : %d Bytes, Data written from bin File :: %d Bytes \r\n", {eepromSize, fileBytes});
  }
  if (spelling == SizeLineSpelling::kReprogram) {
    return FormatText(u"EEPROM Size : %d bytes, Data written from bin File :: %d (initial)Bytes \r\n",
                      {eepromSize, fileBytes});
  }
  return FormatText(u"EEPROM Size : %d Bytes, Data written from bin File :: %d (initial)Bytes \r\n",
                    {eepromSize, fileBytes});
}

std::u16string WriteTimeLine(const std::tm& time) {
  // tm_mon counts from 0 and tm_year from 1900, hence the two offsets; a tm_mon of 0 prints as
  // month 1.
  return FormatText(u"Write Time: %d/%d/%d, %d:%d:%d\r\n", {time.tm_mday, time.tm_mon + 1, time.tm_year + 1900,
                                                             time.tm_hour, time.tm_min, time.tm_sec});
}

}  // namespace zev::utility
