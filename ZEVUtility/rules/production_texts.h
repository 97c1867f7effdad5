#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ZEVUtility/rules/eeprom_operation_texts.h"

namespace zev::utility {

// The texts of production programming once an adapter is being programmed: the
// programming thread's reports, the message boxes the page shows for it, and the
// check of an adapter that arrives.

// What the page shows for the programming thread's dialog sub-codes 2 to 9: the
// success box, and the boxes after a failed adapter (the sub-code is the failure's
// result code).
struct ProductionMessage {
  std::u16string_view text;
  bool stopIcon;    // stop icon instead of the information icon
  bool unticksBox;  // the page unticks "Auto Increment Serial Number" (not a user's click)
};
std::optional<ProductionMessage> ProductionMessageFor(uint32_t subCode);
inline constexpr uint32_t kProductionSuccessSubCode = 2;

// Sub-code 1: before programming the same adapter again ("Yes"/"No", no icon),
// filled with the serial number it was just given.
std::u16string ReprogramQuestion(std::u16string_view lastProgrammed);

// The check of an arriving adapter (stop icon).
inline constexpr std::u16string_view kArrivalSizeFailedText = u"Device Error, Please reset device and re-try.";
inline constexpr std::u16string_view kArrivalMemoryText = u"Not enough memory to read EEPROM Image from file";
inline constexpr std::u16string_view kArrivalSerialMemoryText = u"Not enough Memory to read EEPROM image from file";

// Programming one adapter. The write failure and the verification failure are the
// file write's (kFileWriteFailedText, kVerifyFailedText), reported the same way.
// Reading back failed, for a new serial number (`newSerial`) or the same one again.
OperationReport ProgramReadBackFailedReport(bool newSerial);

// The report after a verified write, logged and put in front of the status text:
// `written` the n bytes written, `fileBytes` how many came from the file.
std::u16string ProgrammedReport(std::u16string_view sourcePath, std::span<const uint8_t> written,
                                uint32_t fileBytes, const std::tm& writeTime, bool newSerial);

}  // namespace zev::utility
