/*
 * Supplies the texts of production programming. It maps the programming thread's dialog sub-codes
 * to message boxes and fills the reprogram question. It also builds the read-back failure report
 * and the success report, which joins fixed lines, the source path, the write time, a size line
 * and a hex dump of the written bytes.
 */
#include "ZEVUtility/rules/production_texts.h"

#include "ZEVUtility/rules/hex_dump.h"
#include "ZEVUtility/rules/text_format.h"

namespace zev::utility {
namespace {

constexpr std::u16string_view kProgramFailedText = u"Failed to program the device";

}  // namespace

std::optional<ProductionMessage> ProductionMessageFor(uint32_t subCode) {
  switch (subCode) {
    // Only sub-codes 2 to 9 produce a box, and any other value gives nothing. The file failures
    // (3, 5, 7) untick the box, and only the memory failure (6) uses the stop icon.
    case 2:
      return ProductionMessage{
          u"Device EEPROM Programmed successfully, Please remove this device and connect next device to program.",
          false, false};
    case 3:
      return ProductionMessage{u"Failed to open specified binary file. Re-try with different binary file.", false,
                               true};
    case 4: return ProductionMessage{u"Device error, Please reset device and re-try.", false, false};
    case 5:
      return ProductionMessage{
          u"Selected binary File is bigger than EEPROM size. Please select different binary file and re-try.", false,
          true};
    case 6:
      return ProductionMessage{u"System does not have enough Memory to read EEPROM Image from specified binary file",
                               true, false};
    case 7:
      return ProductionMessage{
          u"Failed to read specified binary file. Please select different binary file and re-try.", false, true};
    case 8:
    case 9: return ProductionMessage{kProgramFailedText, false, false};
    default: return std::nullopt;
  }
}

std::u16string ReprogramQuestion(std::u16string_view lastProgrammed) {
  return FormatText(
      u"Device is already programmed with Serial Number:%s, Wish to program again with same Serial Number?",
      {lastProgrammed});
}

OperationReport ProgramReadBackFailedReport(bool newSerial) {
  if (newSerial) {
    return {u"Can not display new EEPROM content as read EEPROM content operation is failing\r\n",
            u"Failed to Read EEPROM Content\r\n"};
  }
  // When the serial number was not new, both parts of the report carry the same line.
  const std::u16string text = u"Failed to Read EEPROM Content, hence can not verify. Try again\r\n";
  return {text, text};
}

std::u16string ProgrammedReport(std::u16string_view sourcePath, std::span<const uint8_t> written,
                                uint32_t fileBytes, const std::tm& writeTime, bool newSerial) {
  // The size line's spelling follows `newSerial`: kStandard for a new serial number, or kReprogram
  // when the same one is written again. The dump shows the written bytes, so its length may differ
  // from `fileBytes`.
  return std::u16string(kFileWriteDoneText) + FormatText(u"Source Bin File:: %s\r\n", {sourcePath}) +
         std::u16string(kVerifiedText) + WriteTimeLine(writeTime) +
         WrittenSizeLine(static_cast<uint32_t>(written.size()), fileBytes,
                         newSerial ? SizeLineSpelling::kStandard : SizeLineSpelling::kReprogram) +
         u"New EEPROM content::\r\n" + HexDump(written);
}

}  // namespace zev::utility
