/*
 * Tests of parsing lists of USB vendor:product ids, both from text and from the ZEV_USB_IDS
 * environment variable. A list is comma-separated pairs of four hex digits, in either case. Any
 * malformed item fails the whole parse, leaves the result empty and gives a message quoting that
 * item, shortened and with control and null bytes escaped. Ids from the environment are placed
 * after the two built-in ones.
 */
#include "device/usb/usb_id_list.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zev {
namespace {

TEST(UsbIdList, ParsesLists) {
  std::vector<UsbId> ids;
  std::string error;
  ASSERT_TRUE(ParseUsbIdList("1209:0001,abcd:EF01", &ids, &error));
  EXPECT_EQ(ids, (std::vector<UsbId>{{0x1209, 0x0001}, {0xABCD, 0xEF01}}));
}

TEST(UsbIdList, RejectsBadText) {
  // Each is rejected: empty text, a missing half, five digits, a non-hex digit, a trailing comma
  // and a wrong separator.
  for (const char* bad : {"", "1209", "1209:", ":0001", "12345:0001", "1209:00g1", "1209:0001,", "1209:0001;2"}) {
    std::vector<UsbId> ids;
    std::string error;
    EXPECT_FALSE(ParseUsbIdList(bad, &ids, &error)) << bad;
    EXPECT_NE(error.find("expected vvvv:pppp"), std::string::npos) << bad;
    EXPECT_TRUE(ids.empty()) << bad;
  }
}

// The message names the bad item and shows at most a short, printable start of it,
// however long the list or the item is.
TEST(UsbIdList, ErrorQuotesOnlyTheBadItemShortened) {
  // A 120000-character item must still give a message under 150 characters, so only its short
  // start and its length are quoted.
  const std::string longItem(120000, '7');
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"1209:0001,abcd:ef01,oops,dead:beef", "item 3, 'oops' ("},
      {longItem, "item 1, '777777777777777777777777'... (120000 characters) ("},
      {"1209:0001," + longItem + ",dead:beef", "item 2, '777777777777777777777777'... (120000 characters) ("},
      {"12\x1b[2J:0001", "item 1, '12\\x1b[2J:0001' ("},
      {std::string("1209:00\0" "1", 9), "item 1, '1209:00\\x001' ("},
  };
  for (const auto& c : cases) {
    std::vector<UsbId> ids;
    std::string error;
    EXPECT_FALSE(ParseUsbIdList(c.text, &ids, &error));
    EXPECT_NE(error.find(c.quoted), std::string::npos) << error;
    EXPECT_LT(error.size(), 150u) << error;
  }
}

TEST(UsbIdList, EnvironmentAddsToTheDefaults) {
  std::vector<UsbId> ids;
  std::string error;
  ::setenv("ZEV_USB_IDS", "dead:beef", 1);
  ASSERT_TRUE(UsbIdsFromEnvironment(&ids, &error));
  EXPECT_EQ(ids, (std::vector<UsbId>{kBuiltInUsbId, kProgrammedUsbId, {0xDEAD, 0xBEEF}}));
  ::setenv("ZEV_USB_IDS", "nonsense", 1);
  EXPECT_FALSE(UsbIdsFromEnvironment(&ids, &error));
  EXPECT_EQ(error.rfind("ZEV_USB_IDS: ", 0), 0u) << error;
  ::unsetenv("ZEV_USB_IDS");
}

}  // namespace
}  // namespace zev
