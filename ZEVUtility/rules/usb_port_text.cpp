/*
 * Names the port of the first adapter the USB walk found, joining its path text (converted from
 * UTF-8) with its speed name.
 */
#include "ZEVUtility/rules/usb_port_text.h"

#include "ZEVUtility/rules/utf16.h"

namespace zev::utility {

std::u16string_view UsbPortSpeedName(uint8_t speedCode) {
  switch (speedCode) {
    case kPortSpeedLow:
      return u"low speed";
    case kPortSpeedFull:
      return u"full speed";
    case kPortSpeedHigh:
      return u"high speed";
    case kPortSpeedSuper:
      return u"SuperSpeed";
    // Any code outside the four known speeds.
    default:
      return u"unknown speed";
  }
}

std::u16string UsbPortStatusText(const UsbTopology& topology) {
  // Only the first entry is reported, even when several adapters were found.
  if (topology.adapters.empty()) return u"USB port: no adapter found";
  const UsbPortEntry& entry = topology.adapters.front();
  return u"USB port " + FromUtf8(UsbPortPathText(entry)) + u", " + std::u16string(UsbPortSpeedName(entry.speed));
}

}  // namespace zev::utility
