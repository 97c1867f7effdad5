// Port topology records: the port path as Linux writes it, the speed code of each
// libusb speed, and the in-process adapters' ports (the desktop program's tests take
// the port speed from there).
#include <gtest/gtest.h>
#include <libusb.h>

#include "device/usb/usb_topology.h"
#include "tests/support/sim_rig.h"

namespace zev {
namespace {

TEST(UsbTopology, PortPathText) {
  const struct {
    UsbPortEntry entry;
    const char* text;
  } cases[] = {
      {{.bus = 1, .portPath = {4}}, "1-4"},
      {{.bus = 3, .portPath = {1, 4, 2}}, "3-1.4.2"},  // behind two external hubs
      {{.bus = 2, .portPath = {}}, "2-?"},
  };
  for (const auto& c : cases) EXPECT_EQ(UsbPortPathText(c.entry), c.text);
}

TEST(UsbTopology, SpeedCodes) {
  const struct {
    int libusb;
    uint8_t code;
  } cases[] = {
      {LIBUSB_SPEED_LOW, kPortSpeedLow},     {LIBUSB_SPEED_FULL, kPortSpeedFull},
      {LIBUSB_SPEED_HIGH, kPortSpeedHigh},   {LIBUSB_SPEED_SUPER, kPortSpeedSuper},
      {LIBUSB_SPEED_SUPER_PLUS, kPortSpeedSuper}, {LIBUSB_SPEED_UNKNOWN, kPortSpeedUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(UsbPortSpeedOf(c.libusb), c.code) << c.libusb;
}

TEST(UsbTopology, InProcessAdaptersOnTheirPortsAtTheirSpeeds) {
  testing::SimRig rig(sim::ChipVariant::SiliconRev1(), 0);
  sim::SimAdapter::Options full;
  full.speed = sim::BusSpeed::Full;
  sim::SimAdapter::Options super;
  super.speed = sim::BusSpeed::Super;
  rig.AddAdapter(full);
  sim::SimAdapter& second = rig.AddAdapter(super);

  UsbTopology topology;
  ASSERT_TRUE(rig.backend.WalkTopology(&topology));
  EXPECT_EQ(topology.connectedDevices, 2u);
  ASSERT_EQ(topology.adapters.size(), 2u);
  EXPECT_EQ(topology.adapters[0], (UsbPortEntry{1, {1}, 0x1209, 0x0002, 0x0200, kPortSpeedFull}));
  EXPECT_EQ(topology.adapters[1], (UsbPortEntry{1, {2}, 0x1209, 0x0002, 0x0320, kPortSpeedSuper}));

  // An unplugged adapter is on no port; a failing enumeration reports nothing.
  second.Unplug();
  ASSERT_TRUE(rig.backend.WalkTopology(&topology));
  EXPECT_EQ(topology.connectedDevices, 1u);
  EXPECT_EQ(topology.adapters.size(), 1u);
  rig.backend.FailEnumeration(true);
  EXPECT_FALSE(rig.backend.WalkTopology(&topology));
  EXPECT_TRUE(topology.adapters.empty());
  EXPECT_EQ(topology.connectedDevices, 0u);
}

}  // namespace
}  // namespace zev
