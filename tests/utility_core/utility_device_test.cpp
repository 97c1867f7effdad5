/*
 * Checks UtilityDevice against the simulated adapter. Opening at start sets
 * SharedState.DeviceState, and page changes write the audio mute register. A missing adapter, or
 * one that fails its first reads, ends in NoDevice or BringUpFailed, and the calls that follow
 * still return without leaving a transport open. AdapterDeniedToUser tells an adapter that is
 * attached but cannot be opened apart from one that opens.
 */
#include "ZEVUtility/core/utility_device.h"

#include <gtest/gtest.h>

#include "ZEVUtility/core/device_gate.h"
#include "device/chip/registers.h"
#include "tests/support/denied_usb_backend.h"
#include "tests/support/sim_rig.h"

namespace zev::utility {
namespace {

using Writes = std::vector<std::pair<uint16_t, uint32_t>>;

TEST(UtilityDevice, PageChangesWriteTheAudioMute) {
  testing::SimRig rig;
  CapturingDiagSink diag;
  UtilityDevice device(rig.backend, &diag);
  SharedState shared;
  ASSERT_EQ(device.OpenAtStart(shared), UtilityDevice::StartResult::Ready);
  EXPECT_EQ(shared.DeviceState, kDeviceUsable);
  EXPECT_TRUE(device.ctx().IsUtility());
  // Clearing the trace after start-up leaves only the page changes' writes.
  rig.ClearTrace();
  for (uint32_t page : {kDisplayPage, kAudioPage, kDramPage, kEepromPage, kAudioPage}) device.WriteAudioMute(page);
  // Each page change writes 0x9034: 0 for the audio page and 2 for every other page, so the
  // sequence display, audio, DRAM, EEPROM, audio gives 2, 0, 2, 2, 0.
  EXPECT_EQ(rig.trace().Writes(), (Writes{{0x9034, 2}, {0x9034, 0}, {0x9034, 2}, {0x9034, 2}, {0x9034, 0}}));
}

TEST(UtilityDevice, WithoutAnAdapterNothingFails) {
  // A rig with zero adapters.
  testing::SimRig rig(sim::ChipVariant::SiliconRev1(), 0);
  CapturingDiagSink diag;
  UtilityDevice device(rig.backend, &diag);
  SharedState shared;
  // Preset to usable, so the expectation shows that OpenAtStart overwrites it.
  shared.DeviceState = kDeviceUsable;
  EXPECT_EQ(device.OpenAtStart(shared), UtilityDevice::StartResult::NoDevice);
  EXPECT_EQ(shared.DeviceState, kNoUsableDevice);
  EXPECT_FALSE(device.AdapterDeniedToUser());
  device.WriteAudioMute(kAudioPage);
  device.ExitBringUp();  // fails at its first step, with its line on standard output
  device.ReleaseConnection();
  // Every call above leaves no transport open.
  EXPECT_EQ(rig.backend.openTransports, 0);
}

TEST(UtilityDevice, AnAdapterThatDoesNotAnswerOrFailsItsBringUp) {
  struct Case {
    const char* name;
    uint16_t failingRegister;
    UtilityDevice::StartResult result;
    uint32_t deviceState;
  };
  // An unreadable ID register means no device and an unusable state. An unreadable HW_CFG means a
  // device is present but its bring-up failed, and the state stays usable.
  const Case cases[] = {
      {"ID_REV unreadable", 0x3000, UtilityDevice::StartResult::NoDevice, kNoUsableDevice},
      {"HW_CFG unreadable", HW_CFG, UtilityDevice::StartResult::BringUpFailed, kDeviceUsable},
  };
  for (const Case& c : cases) {
    testing::SimRig rig;
    rig.adapter().faults().failAddresses.insert(c.failingRegister);
    CapturingDiagSink diag;
    UtilityDevice device(rig.backend, &diag);
    SharedState shared;
    EXPECT_EQ(device.OpenAtStart(shared), c.result) << c.name;
    EXPECT_EQ(shared.DeviceState, c.deviceState) << c.name;
  }
}

TEST(UtilityDevice, ElevationMeansAttachedButNotOpenable) {
  zev::testing::DeniedUsbBackend denied;
  UtilityDevice closed(denied);
  EXPECT_TRUE(closed.AdapterDeniedToUser());

  testing::SimRig rig;
  UtilityDevice open(rig.backend);
  EXPECT_FALSE(open.AdapterDeniedToUser());
  // Checking the adapter opens it for a trial and releases it afterwards.
  EXPECT_EQ(rig.backend.openTransports, 0) << "the trial opening is released";
}

}  // namespace
}  // namespace zev::utility
