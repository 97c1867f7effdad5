/*
 * Checks the exact UTF-16 texts, with CRLF line ends, of the EEPROM read, save and write-from-file
 * reports. Reports that show contents embed HexDump output unchanged, so these expectations follow
 * that function's layout. An OperationReport carries a status text and a log text, and the tests
 * pin down where the two differ.
 */
#include "ZEVUtility/rules/eeprom_operation_texts.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZEVUtility/rules/hex_dump.h"

namespace zev::utility {
namespace {

// The same time is used by every write test. std::tm counts months from 0 and years from 1900, so
// these fields give 5 January 2024, 07:08:09.
std::tm WriteTime() {
  std::tm time{};
  time.tm_mday = 5;
  time.tm_mon = 0;     // January
  time.tm_year = 124;  // 2024
  time.tm_hour = 7;
  time.tm_min = 8;
  time.tm_sec = 9;
  return time;
}

TEST(EepromOperationTexts, ReadReportHasSizeThenDump) {
  const std::vector<uint8_t> contents(128, 0xA5);
  EXPECT_EQ(ReadReport(contents), u"Successfully read The EEPROM contents\r\nEEPROM Size : 128 Bytes\r\n"
                                  u"EEPROM contents::\r\n" + HexDump(contents));
}

TEST(EepromOperationTexts, SaveTexts) {
  EXPECT_EQ(SavedReport(u"/home/user/Größe.bin"),
            u"EEPROM content successfully saved in a bin file.\r\nPlease check file '/home/user/Größe.bin'.\r\n");
  // The read failure goes in first and the save failure in front of it.
  const OperationReport readFailed = SaveReadFailedReport();
  EXPECT_EQ(readFailed.status,
            u"Failed to save EEPROM content in binary file\r\nFailed to read EEPROM contents\r\n");
  EXPECT_EQ(readFailed.log, u"Failed to read EEPROM contents\r\n");
}

TEST(EepromOperationTexts, SizeLineAndWriteTime) {
  struct Case {
    uint32_t n, m;
    SizeLineSpelling spelling;
    std::u16string line;
  };
  // With n as the EEPROM size and m as the bytes written, an m below n adds "(initial)", and
  // kReprogram then lowercases "bytes". With m equal to n, both spellings give the same line.
  const Case cases[] = {
      {256, 100, SizeLineSpelling::kStandard,
       u"EEPROM Size : 256 Bytes, Data written from bin File :: 100 (initial)Bytes \r\n"},
      {256, 100, SizeLineSpelling::kReprogram,
       u"EEPROM Size : 256 bytes, Data written from bin File :: 100 (initial)Bytes \r\n"},
      {512, 512, SizeLineSpelling::kStandard, u"EEPROM Size : 512 Bytes, Data written from bin File :: 512 Bytes \r\n"},
      {512, 512, SizeLineSpelling::kReprogram, u"EEPROM Size : 512 Bytes, Data written from bin File :: 512 Bytes \r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrittenSizeLine(c.n, c.m, c.spelling), c.line) << c.n << " " << c.m;
  // The fields print without zero padding and day first: tm_mon 0 becomes 1 and tm_year 124
  // becomes 2024.
  EXPECT_EQ(WriteTimeLine(WriteTime()), u"Write Time: 5/1/2024, 7:8:9\r\n");
}

TEST(EepromOperationTexts, FileWriteReportsDifferInStatusAndLog) {
  // A 100-byte file written into a 256-byte EEPROM.
  std::vector<uint8_t> written(256, 0xFF);
  // Only the first 100 bytes, the ones written from the file, get a counting pattern; the rest
  // stay 0xFF.
  for (size_t i = 0; i < 100; ++i) written[i] = static_cast<uint8_t>(i);
  const OperationReport report = FileWriteReport(u"/srv/images/a.bin", written, 100, WriteTime());
  const std::u16string details =
      u"EEPROM Size : 256 Bytes, Data written from bin File :: 100 (initial)Bytes \r\nNew EEPROM contents are::\r\n" +
      HexDump(written);
  // The log has the source, one verification line and the details, but no write time.
  EXPECT_EQ(report.log,
            u"Write EEPROM from binary file completed successfully\r\nSource bin file:: /srv/images/a.bin\r\n"
            u"EEPROM contents verified successfully\r\n" + details);
  // The status has a verification line before the source as well as after it, and it puts the
  // write time ahead of the size line and the dump.
  EXPECT_EQ(report.status,
            u"Write EEPROM from binary file completed successfully\r\nEEPROM contents verified successfully\r\n"
            u"Source bin file:: /srv/images/a.bin\r\nEEPROM contents verified successfully\r\n"
            u"Write Time: 5/1/2024, 7:8:9\r\n" + details);

  const OperationReport readBack = ReadBackFailedReport();
  EXPECT_EQ(readBack.status, u"Failed to read back the EEPROM contents, hence can not verify. Try again\r\n");
  EXPECT_EQ(readBack.log, u"Failed to read back the  EEPROM contents, hence can not verify. Try again\r\n");
}

}  // namespace
}  // namespace zev::utility
