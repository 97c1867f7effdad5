/*
 * Builds the disconnect notice: the tag between fixed words, ending in CR LF.
 */
#include "ZEVUtility/rules/device_watch_texts.h"

namespace zev::utility {

std::u16string DeviceDisconnectedText(std::u16string_view deviceTag) {
  return u"Device " + std::u16string(deviceTag) + u" is disconnected \r\n";
}

}  // namespace zev::utility
