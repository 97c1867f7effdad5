// The installed udev rule opens every identity the device library matches without
// configuration to the logged-in user; the rule is generated from a CMake list, the
// identities live in C++, and this keeps the two together.
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "device/usb/usb_id_list.h"

namespace zev {
namespace {

TEST(UdevRule, GivesTheLoggedInUserEveryDefaultIdentity) {
  std::ifstream file(ZEV_UDEV_RULE);
  ASSERT_TRUE(file) << ZEV_UDEV_RULE;
  std::stringstream text;
  text << file.rdbuf();
  for (const UsbId& id : DefaultUsbIds()) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"%04x\", "
                  "ATTR{idProduct}==\"%04x\", TAG+=\"uaccess\"\n",
                  id.vendor, id.product);
    EXPECT_NE(text.str().find(line), std::string::npos) << line << "missing from\n" << text.str();
  }
}

}  // namespace
}  // namespace zev
