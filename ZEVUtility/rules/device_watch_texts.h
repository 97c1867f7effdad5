#pragma once

#include <string>
#include <string_view>

namespace zev::utility {

// What the device watch says: the watch could not be set up, two or more adapters
// are attached (at start or while idle, and while an operation runs), an adapter
// was removed.
inline constexpr std::u16string_view kWatchRegistrationFailedText = u"Device Registeration Failed";
inline constexpr std::u16string_view kMultipleDevicesText =
    u"More than one EEPROM device detected. Application supports only one device at a time for Operation. "
    u"\r\nPlease disconnect all but leave one and restart aplication. ";
inline constexpr std::u16string_view kMultipleDevicesWhileBusyText =
    u"More than one EEPROM device detected. Application supports only one device at a time for "
    u"Operation.\r\nApplication will automatically close after finishing current operation.\r\nPlease disconnect "
    u"all but leave one and restart aplication. ";

// "Device " + tag + " is disconnected \r\n", put in front of the status text.
std::u16string DeviceDisconnectedText(std::u16string_view deviceTag);

}  // namespace zev::utility
