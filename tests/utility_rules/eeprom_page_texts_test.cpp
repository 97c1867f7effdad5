/*
 * Checks the short texts and lamp colours of the EEPROM page: four-digit hex device IDs, device
 * name labels, the animated busy line and the last-operation status.
 */
#include "ZEVUtility/rules/eeprom_page_texts.h"

#include <gtest/gtest.h>

namespace zev::utility {
namespace {

TEST(EepromPageTexts, DeviceIdentity) {
  struct Case {
    uint32_t value;
    std::u16string hex4;
  };
  const Case cases[] = {{0, u"0000"}, {0xA, u"000A"}, {0xABC, u"0ABC"}, {0x1209, u"1209"}, {0xffff, u"FFFF"},
                        {0x10000, u"INVALID"}};
  // Hex4 pads with zeros to four uppercase digits and gives "INVALID" once a fifth digit would be
  // needed, as it is for 0x10000.
  for (const Case& c : cases) EXPECT_EQ(Hex4(c.value), c.hex4) << c.value;

  EXPECT_EQ(DeviceIdLabel(0x1209, 0x2), u"Device ID : VID_1209 && PID_0002");
  EXPECT_EQ(DeviceTag(0x1209, 0x2), u"VID_1209&& PID_0002");
  EXPECT_EQ(DeviceConnectedText(DeviceTag(0x1209, 0x2)), u"Device VID_1209&& PID_0002 is connected \r\n");

  EXPECT_EQ(DeviceNameLabel(u"Voskar", u"ZEV Display Adapter"), u"Device Name: Voskar ZEV Display Adapter");
  EXPECT_EQ(DeviceNameLabel(u"Voskar", std::nullopt), u"Device Name: Voskar");
  // A missing first name gives "No String Found" even when the second name is present, while a
  // missing second name leaves just the first.
  EXPECT_EQ(DeviceNameLabel(std::nullopt, u"ZEV Display Adapter"), u"Device Name: No String Found");
}

TEST(EepromPageTexts, BusyLineCyclesSixSuffixes) {
  const std::u16string busy[] = {
      u"Do not unplug USB Cable...",         u"Do not unplug USB Cable  ...",
      u"Do not unplug USB Cable    ...",     u"Do not unplug USB Cable      ...",
      u"Do not unplug USB Cable        ...", u"Do not unplug USB Cable           ...",
  };
  // Ticks 0 to 11 cover the six texts twice, so the line depends only on tick % 6.
  for (uint32_t tick = 0; tick < 12; ++tick) EXPECT_EQ(BusyLine(true, tick), busy[tick % 6]) << tick;
  // When not busy, the cable warning is dropped and only the padding and dots remain, with more
  // padding at tick 5 than at tick 0.
  EXPECT_EQ(BusyLine(false, 0), u" ...");
  EXPECT_EQ(BusyLine(false, 5), u"            ...");
}

TEST(EepromPageTexts, LastOperationLabelAndLamp) {
  EXPECT_EQ(LastOperationStatusText(0), u"Last Operation Status: Passed");
  EXPECT_EQ(LastOperationStatusText(1), u"Last Operation Status: Failed");
  EXPECT_EQ(LastOperationStatusText(2), u"Last Operation Status: Cancelled");
  EXPECT_EQ(LastOperationLamp(0), kLampGreen);
  EXPECT_EQ(LastOperationLamp(1), kLampRed);
  EXPECT_EQ(LastOperationLamp(2), kLampCyan);
  // Any other result leaves label and lamp as they were.
  EXPECT_FALSE(LastOperationStatusText(3));
  EXPECT_FALSE(LastOperationLamp(0xFFFFFFFF));
}

}  // namespace
}  // namespace zev::utility
