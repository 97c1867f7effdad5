#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace zev::utility {

// The texts of the five EEPROM operations (read, save, write byte, write from a file,
// erase), as the EEPROM page's worker reports them and the command-line tool prints
// them. To report a text is to put it in front of the page's status text (newest
// first) and to log it; where the two differ the function returns both.

struct OperationReport {
  std::u16string status;  // put in front of the status text, as one block
  std::u16string log;     // logged whole
};

// Shared by the operations that measure the EEPROM or read it.
inline constexpr std::u16string_view kSizeFailedText = u"Failed to calculate EEPROM size\r\n";
inline constexpr std::u16string_view kReadMemoryFailedText = u"Not enough memory in system to read EEPROM contents\r\n";
inline constexpr std::u16string_view kReadFailedText = u"Failed to read EEPROM contents\r\n";

// Read: "Successfully read The EEPROM contents", the size and the hex dump.
std::u16string ReadReport(std::span<const uint8_t> contents);

// Save.
// The save writes the file with WriteFileAtomically once the EEPROM is read, so a
// failed read or write leaves an existing file as it was: its kCreate failure reports
// kCreateFileFailedText, its kWrite failure (disk full) kSaveFailedText.
inline constexpr std::u16string_view kCreateFileFailedText = u"Failed to create binary file\r\n";
inline constexpr std::u16string_view kSaveFailedText = u"Failed to save EEPROM content in binary file\r\n";
// Reading the EEPROM failed: the status text gets the read failure and, above it, the
// save failure; the log only the read failure.
OperationReport SaveReadFailedReport();
std::u16string SavedReport(std::u16string_view fullPath);

// Write byte.
inline constexpr std::u16string_view kByteWriteFailedText = u"Failed to write in EEPROM\r\n";
inline constexpr std::u16string_view kByteWrittenText = u"Successfully written byte in EEPROM\r\n";

// Write from a file.
inline constexpr std::u16string_view kOpenFileFailedText = u"Failed to open binary file\r\n";
inline constexpr std::u16string_view kFileTooBigText =
    u"Write EEPROM from binary file failed. Selected file is bigger than EEPROM size.\r\n";
inline constexpr std::u16string_view kFileWriteMemoryFailedText = u"Not enough memory in system\r\n";
inline constexpr std::u16string_view kFileReadFailedText = u"Failed to read binary File\r\n";
inline constexpr std::u16string_view kFileWriteFailedText = u"Write EEPROM from binary file failed\r\n";
inline constexpr std::u16string_view kVerifyFailedText = u"Failed to verify EEPROM contents. Try again\r\n";
// Reading back after the write failed (the log's copy has two blanks before "EEPROM").
OperationReport ReadBackFailedReport();
// The write succeeded and read back equal: `written` are the n bytes written (the
// EEPROM's size), `fileBytes` how many of them came from the file (m).
OperationReport FileWriteReport(std::u16string_view fullPath, std::span<const uint8_t> written, uint32_t fileBytes,
                                const std::tm& writeTime);

// Erase.
inline constexpr std::u16string_view kEraseDoneText = u"EEPROM Erase All operation successfully completed\r\n";
inline constexpr std::u16string_view kEraseFailedText = u"EEPROM Erase All operation failed\r\n";

// Pieces the file write shares with production programming.
inline constexpr std::u16string_view kFileWriteDoneText = u"Write EEPROM from binary file completed successfully\r\n";
inline constexpr std::u16string_view kVerifiedText = u"EEPROM contents verified successfully\r\n";
// The size line: EEPROM size n and bytes from the file m; "(initial)Bytes" when the
// file was shorter than the EEPROM. Reprogramming an adapter with the serial it just
// got writes "bytes" in lower case in that case.
enum class SizeLineSpelling { kStandard, kReprogram };
std::u16string WrittenSizeLine(uint32_t eepromSize, uint32_t fileBytes,
                               SizeLineSpelling spelling = SizeLineSpelling::kStandard);
// "Write Time: day/month/year, hour:minute:second" without leading zeros, from the
// local time as localtime_r gives it.
std::u16string WriteTimeLine(const std::tm& time);

}  // namespace zev::utility
