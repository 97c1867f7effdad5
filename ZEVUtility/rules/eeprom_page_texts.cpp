/*
 * Builds the EEPROM page's small texts: the busy line with its cycling suffix, the last-operation
 * status and lamp for result codes 0 to 2, and the device ID, tag, name and connection lines with
 * four-digit upper-case hex IDs.
 */
#include "ZEVUtility/rules/eeprom_page_texts.h"

#include "ZEVUtility/rules/text_format.h"

namespace zev::utility {
namespace {

constexpr std::u16string_view kBusyLineText = u"Do not unplug USB Cable";

}  // namespace

std::u16string BusyLine(bool busy, uint32_t tick) {
  std::u16string line(busy ? kBusyLineText : kIdleBusyLine);
  // The suffix cycles with the tick, wrapping at the size of kBusyLineSuffixes.
  line += kBusyLineSuffixes[tick % kBusyLineSuffixes.size()];
  return line;
}

std::optional<std::u16string_view> LastOperationStatusText(uint32_t result) {
  switch (result) {
    case 0: return u"Last Operation Status: Passed";
    case 1: return u"Last Operation Status: Failed";
    case 2: return u"Last Operation Status: Cancelled";
    // Codes other than 0, 1 and 2 give none; LastOperationLamp maps the same codes.
    default: return std::nullopt;
  }
}

std::optional<LampRgb> LastOperationLamp(uint32_t result) {
  switch (result) {
    case 0: return kLampGreen;
    case 1: return kLampRed;
    case 2: return kLampCyan;
    default: return std::nullopt;
  }
}

std::u16string Hex4(uint32_t value) {
  const std::u16string digits = UpperHex(value);
  // 0x1A pads to 001A, while a value needing more than four digits, such as 0x12345, prints
  // INVALID.
  if (digits.size() > 4) return u"INVALID";
  return std::u16string(4 - digits.size(), u'0') + digits;
}

std::u16string DeviceIdLabel(uint32_t vendorId, uint32_t productId) {
  return u"Device ID : VID_" + Hex4(vendorId) + u" && " + u"PID_" + Hex4(productId);
}

std::u16string DeviceTag(uint32_t vendorId, uint32_t productId) {
  // Unlike DeviceIdLabel, the tag has no blank before the ampersands.
  return u"VID_" + Hex4(vendorId) + u"&& PID_" + Hex4(productId);
}

std::u16string DeviceNameLabel(std::optional<std::u16string_view> manufacturer,
                               std::optional<std::u16string_view> product) {
  // Without a manufacturer the product is ignored, so a product alone never shows.
  if (!manufacturer) return std::u16string(kDeviceNameNoString);
  std::u16string label = u"Device Name: " + std::u16string(*manufacturer);
  if (product) label += u" " + std::u16string(*product);
  return label;
}

std::u16string DeviceConnectedText(std::u16string_view deviceTag) {
  return u"Device " + std::u16string(deviceTag) + u" is connected \r\n";
}

}  // namespace zev::utility
