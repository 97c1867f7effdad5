// The port topology through libusb and zev-sim: the adapter's port path and the speed
// code of its port for each bus speed zev-sim offers, the count of connected devices,
// and recognition by the VID:PID list (an adapter whose identity left the list is
// still a connected device but no adapter).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace zev::e2e {
namespace {

const Scenario kScenarios[] = {
    {"HighSpeedPort", {"--adapters", "1"}, {"topology"},
     {"topology: connected 1 | 1-1 1209:0002 bcdUSB 0200 speed 2"}},
    {"FullSpeedPort", {"--speed", "full"}, {"topology"},
     {"topology: connected 1 | 1-1 1209:0002 bcdUSB 0200 speed 1"}},
    {"SuperSpeedPort", {"--speed", "super"}, {"topology"},
     {"topology: connected 1 | 1-1 1209:0002 bcdUSB 0320 speed 3"}},
    {"TwoAdaptersOnTheirPorts", {"--adapters", "2"}, {"topology"},
     {"topology: connected 2 | 1-1 1209:0002 bcdUSB 0200 speed 2 | 1-2 1209:0002 bcdUSB 0200 speed 2"}},
    {"NoAdapterAttached", {"--adapters", "0"}, {"topology"}, {"topology: connected 0 | no adapter"}},
    {"UnpluggedAdapterLeavesThePort",
     {"--adapters", "2"},
     {"ctl unplug 1", "wait-count 1", "topology"},
     {"ctl unplug 1 -> ok unplugged 1", "wait-count 1: ok",
      "topology: connected 1 | 1-2 1209:0002 bcdUSB 0200 speed 2"}},
    // The chip rejoins with the identity its EEPROM now holds, which is not in the list.
    {"IdentityOutsideTheListIsNoAdapter",
     {"--adapters", "1"},
     {"hotplug-watch", "open", "program-pid 0x0003", "write 0x3008 0x2", "hotplug-wait left arrived", "topology"},
     {"hotplug-watch: ok", "open: ok", "program-pid 0x0003: ok", "write 0x3008 0x2: ok",
      "hotplug: left 1209:0002 at 1-1, arrived 1209:0003 at 1-1", "topology: connected 1 | no adapter"}},
};

class UsbTopologyOnZevSim : public ::testing::TestWithParam<Scenario> {};

TEST_P(UsbTopologyOnZevSim, Transcript) {
  const Scenario& scenario = GetParam();
  const ProcessResult result = RunProbe(scenario.options, scenario.steps, scenario.environment);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(Lines(result.out), ::testing::ElementsAreArray(scenario.transcript)) << result.err;
}

INSTANTIATE_TEST_SUITE_P(ZevSim, UsbTopologyOnZevSim, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace zev::e2e
