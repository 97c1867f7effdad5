/*
 * Checks the texts of the production programming page: the dialog message for each sub-code with
 * its icon and checkbox effects, the reprogram question, the report after programming, and the two
 * read-back failure reports.
 */
#include "ZEVUtility/rules/production_texts.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZEVUtility/rules/hex_dump.h"

namespace zev::utility {
namespace {

TEST(ProductionTexts, MessagesForTheDialogSubCodes) {
  struct Case {
    uint32_t subCode;
    std::u16string_view text;
    bool stopIcon, unticksBox;
  };
  const Case cases[] = {
      {2, u"Device EEPROM Programmed successfully, Please remove this device and connect next device to program.",
       false, false},
      {3, u"Failed to open specified binary file. Re-try with different binary file.", false, true},
      {4, u"Device error, Please reset device and re-try.", false, false},
      {5, u"Selected binary File is bigger than EEPROM size. Please select different binary file and re-try.", false,
       true},
      {6, u"System does not have enough Memory to read EEPROM Image from specified binary file", true, false},
      {7, u"Failed to read specified binary file. Please select different binary file and re-try.", false, true},
      {8, u"Failed to program the device", false, false},
      {9, u"Failed to program the device", false, false},
  };
  // Only sub-code 6 shows the stop icon, and only 3, 5 and 7, the file problems, untick the box; 8
  // and 9 share one text.
  for (const Case& c : cases) {
    const std::optional<ProductionMessage> message = ProductionMessageFor(c.subCode);
    ASSERT_TRUE(message) << c.subCode;
    EXPECT_EQ(message->text, c.text) << c.subCode;
    EXPECT_EQ(message->stopIcon, c.stopIcon) << c.subCode;
    EXPECT_EQ(message->unticksBox, c.unticksBox) << c.subCode;
  }
  // Sub-codes outside 2 to 9 give no message. Sub-code 1 is the question, which needs a serial and
  // is built by ReprogramQuestion instead.
  EXPECT_FALSE(ProductionMessageFor(0));
  EXPECT_FALSE(ProductionMessageFor(1));  // the question, with its serial number
  EXPECT_FALSE(ProductionMessageFor(10));
  EXPECT_EQ(ReprogramQuestion(u"SN-0009"),
            u"Device is already programmed with Serial Number:SN-0009, Wish to program again with same Serial Number?");
}

TEST(ProductionTexts, ProgrammedReportAndReadBackFailures) {
  // tm_mon 11 and tm_year 125 print as 12/2025, and tm_sec 0 prints as a bare 0 with no padding.
  std::tm time{};
  time.tm_mday = 31;
  time.tm_mon = 11;
  time.tm_year = 125;
  time.tm_hour = 23;
  time.tm_min = 59;
  time.tm_sec = 0;
  std::vector<uint8_t> written(128, 0xFF);
  const std::u16string head =
      u"Write EEPROM from binary file completed successfully\r\nSource Bin File:: /srv/Größe.bin\r\n"
      u"EEPROM contents verified successfully\r\nWrite Time: 31/12/2025, 23:59:0\r\n";
  // The last argument picks the spelling in the size line: true gives "Bytes" and false gives
  // "bytes", since only 100 of the 128 bytes were written. The dump heading here is "New EEPROM
  // content::", not the write-from-file one.
  EXPECT_EQ(ProgrammedReport(u"/srv/Größe.bin", written, 100, time, true),
            head + u"EEPROM Size : 128 Bytes, Data written from bin File :: 100 (initial)Bytes \r\n"
                   u"New EEPROM content::\r\n" + HexDump(written));
  EXPECT_EQ(ProgrammedReport(u"/srv/Größe.bin", written, 100, time, false),
            head + u"EEPROM Size : 128 bytes, Data written from bin File :: 100 (initial)Bytes \r\n"
                   u"New EEPROM content::\r\n" + HexDump(written));

  // With true, the status and log texts differ; with false, both hold the same verify failure.
  const OperationReport newSerial = ProgramReadBackFailedReport(true);
  EXPECT_EQ(newSerial.status, u"Can not display new EEPROM content as read EEPROM content operation is failing\r\n");
  EXPECT_EQ(newSerial.log, u"Failed to Read EEPROM Content\r\n");
  const OperationReport again = ProgramReadBackFailedReport(false);
  EXPECT_EQ(again.status, u"Failed to Read EEPROM Content, hence can not verify. Try again\r\n");
  EXPECT_EQ(again.log, again.status);
}

}  // namespace
}  // namespace zev::utility
