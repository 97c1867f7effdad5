/*
 * Drives DeviceWatch over in-process simulated adapters. WatchRig opens the device at start,
 * subscribes a recording listener and routes close requests into a thread-safe counter. Start
 * gives the watch a FakeHotplug, and Notify fires one change and then runs the user-interface
 * thread's queued work. Because of that, every expectation sees the state after the watch has
 * handled the change there. The tests cover a start without hot-plug, several adapters, removal,
 * arrival, changes while the busy module is claimed, and a second adapter arriving.
 */
#include "ZEVUtility/core/device_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "ZEVUtility/rules/device_watch_texts.h"
#include "ZEVUtility/rules/eeprom_page_texts.h"
#include "device/usb/connection.h"
#include "tests/utility_core/device_watch_fakes.h"
#include "tests/utility_core/shell_rig.h"

namespace zev::utility {
namespace {

// The watch over in-process adapters with the test thread as user-interface thread.
struct WatchRig {
  // The close hook is set before the device is opened and the listener subscribed, so nothing the
  // watch does later can miss them.
  explicit WatchRig(int adapters = 1) : sim(sim::ChipVariant::SiliconRev1(), adapters, Variant::Utility), shell(sim) {
    shell.shell.shared().closeRequest = [this] { closes.Post(); };
    shell.shell.device().OpenAtStart(shell.shell.shared());
    shell.shell.deviceEvents().Subscribe(listener);
  }
  // Asks the shell's workers to stop in the destructor body, which runs before any member is
  // destroyed.
  ~WatchRig() { shell.shell.workers().RequestStopAll(); }
  void Start(bool hotplugSupported = true) {
    // The rig owns the source and the watch only gets its pointer, so the source lives as long as
    // the rig.
    hotplug = std::make_unique<FakeHotplug>(hotplugSupported);
    watch.Start(hotplug.get());
  }
  // A notification as the hot-plug source gives it (any thread), then the
  // user-interface thread's turn.
  void Notify(AdapterChange change) {
    // The hot-plug source only reports the change, and the watch's reaction waits in the UI queue,
    // which RunPending then drains.
    hotplug->Notify(change);
    shell.ui.RunPending();
  }
  std::vector<std::u16string> Messages() const { return shell.prompts.texts(); }
  std::vector<std::u16string> Logged(size_t count) { return shell.view.WaitForEntries(count); }

  testing::SimRig sim;
  ShellRig shell;
  FakePage page;
  RecordingListener listener;
  CloseRequests closes;
  std::unique_ptr<FakeHotplug> hotplug;
  DeviceWatch watch{shell.shell, page};
};

TEST(DeviceWatchStart, WithoutHotPlugSupportTheUserIsToldAndNothingIsWatched) {
  // A missing source and one whose Register returns false must give the same single information
  // message.
  for (bool haveSource : {false, true}) {
    WatchRig rig;
    if (haveSource) {
      rig.Start(false);
    } else {
      rig.watch.Start(nullptr);
    }
    EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{std::u16string(kWatchRegistrationFailedText)});
    EXPECT_EQ(rig.shell.prompts.shown().at(0).icon, PromptIcon::Information);
  }
}

TEST(DeviceWatchStart, TwoAdaptersAtStartCloseTheProgramOnceTheBoxIsDismissed) {
  WatchRig rig(2);
  rig.Start();
  EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{std::u16string(kMultipleDevicesText)});
  EXPECT_EQ(rig.shell.prompts.shown().at(0).icon, PromptIcon::Stop);
  EXPECT_EQ(rig.shell.shell.shared().MultipleDevices, 1u);
  // The count is read without waiting, so the close must already be posted when Start returns.
  EXPECT_EQ(rig.closes.Count(), 1);
}

TEST(DeviceWatchRemoval, WhileIdleTheStatusTheLogAndTheOtherPagesLearnOfIt) {
  WatchRig rig;
  rig.Start();
  rig.sim.adapter().Unplug();
  rig.Notify(AdapterChange::Left);

  // The disconnect line is prepended to the fake's starting status.
  const std::u16string expected = u"Device VID_1209&& PID_0002 is disconnected \r\nearlier\r\n";
  EXPECT_EQ(rig.page.status, expected);
  EXPECT_EQ(rig.page.lamp, u"red");
  // A removal while idle is not a failed operation, so lastOperation stays empty.
  EXPECT_EQ(rig.page.lastOperation, u"");
  EXPECT_EQ(rig.shell.shell.shared().DeviceState, kNoUsableDevice);
  EXPECT_EQ(rig.listener.events, std::vector<DeviceEvent>{DeviceEvent::Disconnected});
  EXPECT_EQ(rig.page.productionArrivals, 0);
  // The entry is awaited only after logging starts, and it must contain the same text as the
  // status.
  rig.shell.shell.StartLog();
  EXPECT_EQ(rig.Logged(1).at(0).find(expected) != std::u16string::npos, true);
}

TEST(DeviceWatchArrival, AnAdapterPluggedInIsOpenedBroughtUpAndMeasured) {
  WatchRig rig;
  rig.Start();
  rig.sim.adapter().Unplug();
  rig.Notify(AdapterChange::Left);
  rig.sim.adapter().Plug();
  rig.Notify(AdapterChange::Arrived);

  EXPECT_EQ(rig.page.status,
            u"Device VID_1209&& PID_0002 is connected \r\nDevice VID_1209&& PID_0002 is disconnected \r\nearlier\r\n");
  EXPECT_EQ(rig.page.identityShown, 1);
  EXPECT_EQ(rig.page.lamp, u"green");
  EXPECT_EQ(rig.page.knownEepromSize, 512u);
  EXPECT_EQ(rig.page.productionArrivals, 1);
  EXPECT_EQ(rig.listener.events, (std::vector<DeviceEvent>{DeviceEvent::Disconnected, DeviceEvent::Connected}));
  // The connection the watch reopened must answer LibProbeDevice with 0.
  EXPECT_EQ(LibProbeDevice(rig.shell.shell.device().ctx()), 0u);
}

// An arrival that leaves the adapter in hand answering (another adapter came and
// went) changes nothing but tells production of the arrival.
TEST(DeviceWatchArrival, WhileTheAdapterAnswersOnlyProductionHearsOfIt) {
  WatchRig rig;
  rig.Start();
  // The connection pointer is kept to show that the watch neither closed nor replaced it.
  UsbDevice* before = ConnectedDevice(rig.shell.shell.device().ctx());
  // The simulated adapter is never unplugged here, so it keeps answering through both
  // notifications. Only the Arrived notification counts toward production.
  rig.Notify(AdapterChange::Arrived);
  rig.Notify(AdapterChange::Left);
  EXPECT_EQ(ConnectedDevice(rig.shell.shell.device().ctx()), before);
  EXPECT_EQ(rig.page.status, u"earlier\r\n");
  EXPECT_TRUE(rig.listener.events.empty());
  EXPECT_EQ(rig.page.productionArrivals, 1);
}

// The mend: a change while a page owns the device leaves the connection to the
// owner and is acted on when the owner lets go.
TEST(DeviceWatchWhileOwned, TheConnectionIsLeftAloneUntilTheOwnerReleasesIt) {
  WatchRig rig;
  rig.Start();
  BusyModule& busy = rig.shell.shell.shared().busyModule;
  // Claiming the busy module for the EEPROM page makes that page the device's owner for this test.
  busy.Claim(kBusyEeprom);
  UsbDevice* inUse = ConnectedDevice(rig.shell.shell.device().ctx());
  rig.sim.adapter().Unplug();
  rig.Notify(AdapterChange::Left);
  rig.sim.adapter().Plug();
  rig.Notify(AdapterChange::Arrived);

  EXPECT_EQ(ConnectedDevice(rig.shell.shell.device().ctx()), inUse);
  EXPECT_TRUE(rig.listener.events.empty());
  // The watch holds the change back instead of acting on it.
  EXPECT_TRUE(rig.watch.pending());

  busy.Release();
  // Release alone is not enough; the deferred work runs on the next UI-thread turn.
  rig.shell.ui.RunPending();
  EXPECT_FALSE(rig.watch.pending());
  // The adapter came back before the release: it is re-opened, and it counts as an
  // arrival for production.
  EXPECT_EQ(rig.listener.events, std::vector<DeviceEvent>{DeviceEvent::Connected});
  EXPECT_EQ(rig.page.productionArrivals, 1);
  EXPECT_EQ(LibProbeDevice(rig.shell.shell.device().ctx()), 0u);
}

TEST(DeviceWatchSecondAdapter, WhileIdleTheShortMessageThenTheProgramCloses) {
  WatchRig rig;
  rig.Start();
  rig.sim.AddAdapter();
  rig.Notify(AdapterChange::Arrived);
  EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{std::u16string(kMultipleDevicesText)});
  EXPECT_EQ(rig.shell.shell.shared().MultipleDevices, 1u);
  // WaitFor is used because the close request is posted from the close watcher's own thread.
  EXPECT_TRUE(rig.closes.WaitFor(1, 10s));
}

TEST(DeviceWatchSecondAdapter, DuringAnOperationTheLongMessageAndTheCloseWaitsForTheRelease) {
  WatchRig rig;
  rig.Start();
  BusyModule& busy = rig.shell.shell.shared().busyModule;
  busy.Claim(kBusyEeprom);
  rig.sim.AddAdapter();
  rig.Notify(AdapterChange::Arrived);
  EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{std::u16string(kMultipleDevicesWhileBusyText)});
  // While the module is claimed, the close must not arrive within 100 ms. After the release it
  // must arrive exactly once.
  EXPECT_FALSE(rig.closes.WaitFor(1, 100ms));
  busy.Release();
  EXPECT_TRUE(rig.closes.WaitFor(1, 10s));
  EXPECT_EQ(rig.closes.Count(), 1);
}

}  // namespace
}  // namespace zev::utility
