/*
 * Builds the list of USB vendor:product identities that count as adapters: the two built-in ones,
 * then any listed in the ZEV_USB_IDS environment variable. ParseUsbIdList splits comma-separated
 * vvvv:pppp items and ParseHex16 reads each half. Quoted shapes a bad item for the error text.
 */
#include "device/usb/usb_id_list.h"

#include <cstdlib>

namespace zev {
namespace {

// Accepts one to four hex digits of either case with no prefix or spaces, so "0x1f" fails on the
// 'x'. Four digits cannot exceed 0xFFFF, so the cast loses nothing.
bool ParseHex16(std::string_view text, uint16_t* value) {
  if (text.empty() || text.size() > 4) return false;
  uint32_t result = 0;
  for (char c : text) {
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    result = result * 16 + digit;
  }
  *value = static_cast<uint16_t>(result);
  return true;
}

// A bad item as an error message shows it: at most kShownChars characters of it, with
// anything unprintable escaped, so a long or binary variable cannot flood the message.
constexpr size_t kShownChars = 24;

std::string Quoted(std::string_view item) {
  std::string shown = "'";
  for (size_t i = 0; i < item.size() && i < kShownChars; ++i) {
    const auto c = static_cast<unsigned char>(item[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    }
  }
  shown += item.size() > kShownChars ? "'... (" + std::to_string(item.size()) + " characters)" : "'";
  return shown;
}

}  // namespace

std::vector<UsbId> DefaultUsbIds() { return {kBuiltInUsbId, kProgrammedUsbId}; }

// Example: "1a2b:3c4d,05e3:0608" yields two ids, while an empty string or a space around an item
// gives an unparseable item. Ids are appended only after every item parses, so on failure `ids` is
// unchanged and `error` names the 1-based item.
bool ParseUsbIdList(std::string_view text, std::vector<UsbId>* ids, std::string* error) {
  std::vector<UsbId> parsed;
  size_t start = 0;
  // The <= test lets a text ending in a comma produce a final empty item, which then fails to
  // parse.
  for (size_t number = 1; start <= text.size(); ++number) {
    const size_t comma = text.find(',', start);
    const std::string_view item =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const size_t colon = item.find(':');
    UsbId id{};
    if (colon == std::string_view::npos || !ParseHex16(item.substr(0, colon), &id.vendor) ||
        !ParseHex16(item.substr(colon + 1), &id.product)) {
      *error = "cannot parse item " + std::to_string(number) + ", " + Quoted(item) +
               " (expected vvvv:pppp in hexadecimal, separated by commas)";
      return false;
    }
    parsed.push_back(id);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  ids->insert(ids->end(), parsed.begin(), parsed.end());
  return true;
}

bool UsbIdsFromEnvironment(std::vector<UsbId>* ids, std::string* error) {
  *ids = DefaultUsbIds();
  const char* extra = std::getenv("ZEV_USB_IDS");
  // An unset or empty variable means no extra identities, not an error.
  if (extra == nullptr || *extra == '\0') return true;
  std::string detail;
  if (!ParseUsbIdList(extra, ids, &detail)) {
    *error = "ZEV_USB_IDS: " + detail;
    return false;
  }
  return true;
}

}  // namespace zev
