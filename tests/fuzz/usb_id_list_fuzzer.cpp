// The ZEV_USB_IDS parser. A list it accepts reads back the same when written out again;
// one it refuses leaves the list alone and gets a short, printable message.
// Seeds: generated/usb_ids
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "device/usb/usb_id_list.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<zev::UsbId> ids = {zev::kBuiltInUsbId};
  std::string error;
  if (!zev::ParseUsbIdList(text, &ids, &error)) {
    FUZZ_CHECK(ids.size() == 1 && !error.empty() && error.size() < 200);
    for (char c : error) FUZZ_CHECK(c >= 0x20 && c < 0x7F);
    return 0;
  }
  FUZZ_CHECK(ids.size() == 2 + static_cast<size_t>(std::count(text.begin(), text.end(), ',')));
  std::string written;
  for (size_t i = 1; i < ids.size(); ++i) {
    char item[16];
    std::snprintf(item, sizeof item, "%s%04x:%04x", i > 1 ? "," : "", ids[i].vendor, ids[i].product);
    written += item;
  }
  std::vector<zev::UsbId> again;
  FUZZ_CHECK(zev::ParseUsbIdList(written, &again, &error));
  FUZZ_CHECK(std::equal(again.begin(), again.end(), ids.begin() + 1, ids.end()));
  return 0;
}
