#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ZEVUtility/rules/serial_field.h"

namespace zev::utility {

// The checks of production programming ("Auto Increment Serial Number"): those that
// run when the user ticks the box and picks the image file, and those that run at
// each "Start Operation" before an adapter is programmed.

// Ticking the box.
inline constexpr std::u16string_view kSerialModeIntroText =
    u"Current Serial Number will be read from binary file and can be edited. Maximum Serial Number must be "
    u"modified. Subsequent devices will be programmed with incremented serial numbers. \r\n\r\nPlease make sure "
    u"to select correct binary file. Wrong file can damage device. ";
inline constexpr std::u16string_view kInvalidFileTypeText = u"   Please select valid file type        ";
inline constexpr std::u16string_view kSerialModeOpenFailedText =
    u"Failed to open specified file. Re-try with other file.";
inline constexpr std::u16string_view kSerialModeFileTooBigText =
    u"Selected binary File is bigger than EEPROM size. Please select different file and re-try.";
inline constexpr std::u16string_view kSerialModeMemoryText = u"Not enough Memory to read EEPROM Image from file";
inline constexpr std::u16string_view kSerialModeReadFailedText =
    u"Failed to read Binary file. Please select different binary file and re-try.";

// The chosen path must hold ".bin" (exact case), its first occurrence starting at
// character 1 to 259.
bool IsSerialModeImagePath(std::u16string_view path);

// The most bytes the image file may hold: the EEPROM's size as last measured, or 4096
// when that measurement failed (0).
uint32_t SerialModeFileLimit(uint32_t knownEepromSize);

// The image file read for the mode: the serial number it holds and its field, or the
// text that refuses it (the box is then unticked). `fileBytes` are the file's first
// bytes, at most SerialModeFileLimit + 1 of them: more than the limit means the file
// is too big.
struct SerialModeImage {
  std::u16string_view error;  // empty when accepted
  std::u16string serial;      // the current serial number; also the maximum's first text
  uint32_t fieldCharacters = 0;  // the most characters both serial-number edits take
};
SerialModeImage CheckSerialModeImage(std::span<const uint8_t> fileBytes, uint32_t knownEepromSize);

// "Start Operation" with the box ticked.
inline constexpr std::u16string_view kCurrentSerialBlankText =
    u"Please enter valid serial number in 'Current Serial Number' edit box.";
inline constexpr std::u16string_view kMaximumSerialBlankText =
    u"Please enter valid serial number in 'Maximum Serial Number' edit box.";
// Filled with the current series and then the maximum series.
inline constexpr std::u16string_view kSeriesMismatchPattern =
    u"'Maximum Serial Number' and 'Current Serial Number' must be in same series. It should be either in series "
    u"' %s' or '%s '.";
inline constexpr std::u16string_view kNoNextSerialQuestion =
    u"Can not generate next serial number in this series, Still wish to continue?";
inline constexpr std::u16string_view kSerialTooLongText =
    u"Please adjust 'Maximum Serial Number' and 'Current Serial Number'";
inline constexpr std::u16string_view kSeriesExhaustedText =
    u"Already programmed maximum possible devices in this series. Please adjust 'Maximum Serial Number'";
inline constexpr std::u16string_view kMaximumBelowCurrentText =
    u"'Maximum Serial Number' must be greater than 'Current Serial Number'";
inline constexpr std::u16string_view kNoNextSerialText =
    u"Failed to generate next Serial Number. Please adjust Maximum Serial Number or Increment value.";
// Filled with the field's length in characters.
inline constexpr std::u16string_view kSerialLongerThanFieldPattern =
    u"'Current Serial Number' and 'Maximum Serial Number' can have at most %d characters, the length of the "
    u"serial number in the binary file.";

struct SerialStartDecision {
  enum class Kind {
    kAccept,  // queue the program command
    kRefuse,  // show `text` (information icon, "OK"); nothing is queued
    kAsk,     // ask `text` (question icon, "Yes"/"No"): "Yes" accepts, "No" cancels
  };
  Kind kind = Kind::kRefuse;
  std::u16string text;
};

struct SerialStartInput {
  std::u16string_view current;         // edit "Current Serial Number"
  std::u16string_view maximum;         // edit "Maximum Serial Number"
  uint64_t increment = 1;              // "Incremented By:", 1 to 10
  std::u16string_view lastProgrammed;  // the serial last given to a new adapter; empty at first
  // The image's serial field length. The page's edits never take more characters;
  // other callers (the command line) give it so a longer serial number is refused,
  // never cut. Nothing: not checked.
  std::optional<uint32_t> fieldCharacters = std::nullopt;
};

// The checks in their order; the first that fails decides.
SerialStartDecision CheckSerialStart(const SerialStartInput& input);

}  // namespace zev::utility
