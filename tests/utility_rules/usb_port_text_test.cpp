// The port line the EEPROM page shows: the first adapter's port path and speed.
#include <gtest/gtest.h>

#include "ZEVUtility/rules/usb_port_text.h"

namespace zev::utility {
namespace {

// Each device entry starts with its bus and port chain and ends with its speed. Only the first
// device is named, with bus and chain joined as "1-4.2". An empty list gives the no-adapter text
// even with a nonzero trailing number.
TEST(UsbPortStatusText, NamesTheFirstAdaptersPortAndSpeed) {
  const struct {
    UsbTopology topology;
    std::u16string text;
  } cases[] = {
      {{{{1, {4, 2}, 0x1209, 0x0002, 0x0200, kPortSpeedHigh}, {2, {1}, 0x1209, 0x0002, 0x0300, kPortSpeedSuper}}, 3},
       u"USB port 1-4.2, high speed"},
      {{{{2, {3}, 0x1209, 0x0001, 0x0300, kPortSpeedSuper}}, 1}, u"USB port 2-3, SuperSpeed"},
      {{{{1, {1}, 0x1209, 0x0001, 0x0110, kPortSpeedFull}}, 1}, u"USB port 1-1, full speed"},
      {{{{1, {1}, 0x1209, 0x0001, 0x0110, kPortSpeedLow}}, 1}, u"USB port 1-1, low speed"},
      {{{{1, {1}, 0x1209, 0x0001, 0x0200, kPortSpeedUnknown}}, 1}, u"USB port 1-1, unknown speed"},
      {{{}, 5}, u"USB port: no adapter found"},
  };
  for (const auto& c : cases) EXPECT_EQ(UsbPortStatusText(c.topology), c.text);
}

}  // namespace
}  // namespace zev::utility
