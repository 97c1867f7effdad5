#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev::utility {

// The EEPROM page's fixed texts and the small rules that build its labels: what each
// of the five operations says about itself, the busy line, the status labels and
// lamps, the device identity and the page's own message boxes.

// One operation of the page, in the order of its radio buttons (index 0 to 4).
struct EepromOperationTexts {
  std::u16string_view name;          // the radio button's caption
  std::u16string_view description;   // "Operation Description"
  std::u16string_view groupCaption;  // caption of the supplement group box
  std::u16string_view supplement;    // supplement text; empty: the text is hidden
  bool showsTargetFile;              // target file name, path and "Browse"
  bool showsSerialControls;          // "Auto Increment Serial Number" and its edits
};
inline constexpr std::array<EepromOperationTexts, 5> kEepromOperations = {{
    {u"Read EEPROM Content", u"This operation reads the EEPROM content and displays in GUI.",
     u"Supplement Information", u"N/A", false, false},
    {u"Save EEPROM Content to a Binary File", u"This operation saves the EEPROM content to binary File.",
     u"Target Binary File Info", u"", true, false},
    {u"Write EEPROM Byte", u"This operation writes one byte at user specified address in EEPROM.",
     u"Supplement Information", u"N/A", false, false},
    {u"Write to EEPROM from a Binary File",
     u"This operation writes EEPROM content from a user specified binary File.", u"Multiple Device Program Setting",
     u"Please check 'Auto Increment Serial Number' check box for programming multiple devices with different serial "
     u"numbers. ",
     false, true},
    {u"Erase All EEPROM Content", u"This operation erases EEPROM content.", u"Supplement Information", u"N/A", false,
     false},
}};

// The busy line under the page: while an operation runs, "Do not unplug USB Cable"
// followed by one of six suffixes in turn, one per timer tick; with no operation
// running but the timer still going, a blank in front of the suffix instead.
inline constexpr std::u16string_view kIdleBusyLine = u" ";
inline constexpr std::array<std::u16string_view, 6> kBusyLineSuffixes = {
    u"...", u"  ...", u"    ...", u"      ...", u"        ...", u"           ...",
};
std::u16string BusyLine(bool busy, uint32_t tick);

// The application status label.
inline constexpr std::u16string_view kApplicationStatusInitial = u"Application Status : Not Ready";
inline constexpr std::u16string_view kApplicationReady = u"Application Status: Ready";
inline constexpr std::u16string_view kApplicationNotReady = u"Application Status: Not Ready";
inline constexpr std::u16string_view kApplicationBusy = u"Application Status: Busy";

// The last operation's label; `result` as the worker reports it (0 Passed, 1 Failed,
// 2 Cancelled). Other values change nothing, so they give no text.
inline constexpr std::u16string_view kLastOperationNone = u"Last Operation Status: N/A";
std::optional<std::u16string_view> LastOperationStatusText(uint32_t result);

// Lamp colours.
struct LampRgb {
  uint8_t red, green, blue;
  friend bool operator==(const LampRgb&, const LampRgb&) = default;
};
inline constexpr LampRgb kLampGreen{0, 255, 0};    // ready; last operation passed
inline constexpr LampRgb kLampRed{255, 0, 0};      // not ready; last operation failed
inline constexpr LampRgb kLampYellow{255, 255, 0}; // no operation yet
inline constexpr LampRgb kLampBlue{0, 0, 255};     // running, alternating with cyan
inline constexpr LampRgb kLampCyan{0, 255, 255};   // running; last operation cancelled
// The operation lamp after a result, as LastOperationStatusText.
std::optional<LampRgb> LastOperationLamp(uint32_t result);

// The device identity. Hex4: upper-case hexadecimal padded with zeros to four digits,
// "INVALID" when it needs more.
std::u16string Hex4(uint32_t value);
// "Device ID : VID_xxxx && PID_xxxx", the identity label.
std::u16string DeviceIdLabel(uint32_t vendorId, uint32_t productId);
// "VID_xxxx&& PID_xxxx", the name of the device in the log.
std::u16string DeviceTag(uint32_t vendorId, uint32_t productId);
// When the device descriptor cannot be read: both the label and the tag, at page
// creation and later.
inline constexpr std::u16string_view kUnknownDeviceAtCreation = u"Unknown Device";
inline constexpr std::u16string_view kUnknownDevice = u"Unknown USB Device";
// "Device Name: " with the manufacturer and the product string (the manufacturer
// alone without a product string), or "Device Name: No String Found" without a
// manufacturer string.
std::u16string DeviceNameLabel(std::optional<std::u16string_view> manufacturer,
                               std::optional<std::u16string_view> product);
inline constexpr std::u16string_view kDeviceNameNoString = u"Device Name: No String Found";
// Put in front of the status text when there is no manufacturer string, after "Start
// Operation" and after a device arrival (two spellings).
inline constexpr std::u16string_view kNoStringNoteAtStart =
    u"[Note] 'Device Name' in GUI appears 'No String Found' when \r\nEEPROM is not Programmed Properly.\r\n\r\n";
inline constexpr std::u16string_view kNoStringNoteOnArrival =
    u"[Note] 'Device Name' in GUI appears 'No String Found' when \r\nEEPROM is not programmed properly.\r\n\r\n";
// No device: the name label when opening fails, and (with a trailing blank) when the
// opened device does not answer; the identity label at page creation (trailing blank)
// and after "Start Operation" found no device.
inline constexpr std::u16string_view kDeviceNameNoDevice = u"Device Name: No Device Found";
inline constexpr std::u16string_view kDeviceNameNotAnswering = u"Device Name: No Device Found ";
inline constexpr std::u16string_view kDeviceIdNoDeviceAtCreation = u"Device ID: No Device Found ";
inline constexpr std::u16string_view kDeviceIdNoDevice = u"Device ID: No Device Found";

// "Start Operation" recovering a lost device.
inline constexpr std::u16string_view kNoDeviceFoundText = u"No Device Found\r\n";
std::u16string DeviceConnectedText(std::u16string_view deviceTag);
inline constexpr std::u16string_view kHardwareInitFailedText = u"Hardware Initialization Failed\r\n";

// The page's message boxes (the file-name ones are in target_file_name.h).
inline constexpr std::u16string_view kWriteFileWarning =
    u"Make sure to select correct file. This operation can damage device if selected binary file is not correct";
inline constexpr std::u16string_view kEraseQuestion =
    u"This operation will Erase All the contents of EEPROM. \r\nWish to continue?";
inline constexpr std::u16string_view kFileBiggerThanEepromBox =
    u"Write EEPROM from binary file failed. Selected file is bigger than EEPROM Size.";

}  // namespace zev::utility
