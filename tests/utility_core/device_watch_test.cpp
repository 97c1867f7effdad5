#include "ZEVUtility/core/device_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "ZEVUtility/rules/device_watch_texts.h"
#include "ZEVUtility/rules/eeprom_page_texts.h"
#include "device/usb/connection.h"
#include "tests/utility_core/shell_rig.h"

namespace zev::utility {
namespace {

// The EEPROM page as the watch sees it: its status text, tag and labels as fields.
class FakePage final : public DeviceWatchPage {
 public:
  std::u16string PrependStatus(std::u16string_view text) override { return status = std::u16string(text) + status; }
  std::u16string DeviceTag() const override { return tag; }
  void ShowNoDevice(bool failed) override {
    lamp = u"red";
    if (failed) lastOperation = u"Failed";
  }
  void ShowArrivedIdentity() override { ++identityShown; }
  void ShowReady() override { lamp = u"green"; }
  void ShowBringUpFailed() override { lamp = u"red"; }
  void SetKnownEepromSize(uint32_t size) override { knownEepromSize = size; }
  void ProductionArrival() override { ++productionArrivals; }

  std::u16string status = u"earlier\r\n";
  std::u16string tag = zev::utility::DeviceTag(0x1209, 0x0002);
  std::u16string lamp = u"green";
  std::u16string lastOperation;
  int identityShown = 0;
  uint32_t knownEepromSize = 0;
  int productionArrivals = 0;
};

class FakeHotplug final : public AdapterHotplug {
 public:
  explicit FakeHotplug(bool supported) : supported_(supported) {}
  bool Register(std::function<void(AdapterChange)> notify) override {
    notify_ = std::move(notify);
    return supported_;
  }
  void Notify(AdapterChange change) { notify_(change); }

 private:
  bool supported_;
  std::function<void(AdapterChange)> notify_;
};

class RecordingListener final : public DeviceEventListener {
 public:
  void OnDeviceEvent(DeviceEvent event) override { events.push_back(event); }
  std::vector<DeviceEvent> events;
};

// Counts close requests, which the close watcher posts from its own thread.
struct CloseRequests {
  void Post() {
    std::lock_guard lock(mutex);
    ++count;
    changed.notify_all();
  }
  bool WaitFor(int expected, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return count >= expected; });
  }
  int Count() {
    std::lock_guard lock(mutex);
    return count;
  }
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
};

// The watch over in-process adapters with the test thread as user-interface thread.
struct WatchRig {
  explicit WatchRig(int adapters = 1) : sim(sim::ChipVariant::SiliconRev1(), adapters, Variant::Utility), shell(sim) {
    shell.shell.shared().closeRequest = [this] { closes.Post(); };
    shell.shell.device().OpenAtStart(shell.shell.shared());
    shell.shell.deviceEvents().Subscribe(listener);
  }
  ~WatchRig() { shell.shell.workers().RequestStopAll(); }
  void Start(bool hotplugSupported = true) {
    hotplug = std::make_unique<FakeHotplug>(hotplugSupported);
    watch.Start(hotplug.get());
  }
  // A notification as the hot-plug source gives it (any thread), then the
  // user-interface thread's turn.
  void Notify(AdapterChange change) {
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
  EXPECT_EQ(rig.closes.Count(), 1);
}

TEST(DeviceWatchRemoval, WhileIdleTheStatusTheLogAndTheOtherPagesLearnOfIt) {
  WatchRig rig;
  rig.Start();
  rig.sim.adapter().Unplug();
  rig.Notify(AdapterChange::Left);

  const std::u16string expected = u"Device VID_1209&& PID_0002 is disconnected \r\nearlier\r\n";
  EXPECT_EQ(rig.page.status, expected);
  EXPECT_EQ(rig.page.lamp, u"red");
  EXPECT_EQ(rig.page.lastOperation, u"");
  EXPECT_EQ(rig.shell.shell.shared().DeviceState, kNoUsableDevice);
  EXPECT_EQ(rig.listener.events, std::vector<DeviceEvent>{DeviceEvent::Disconnected});
  EXPECT_EQ(rig.page.productionArrivals, 0);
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
  EXPECT_EQ(LibProbeDevice(rig.shell.shell.device().ctx()), 0u);
}

// An arrival that leaves the adapter in hand answering (another adapter came and
// went) changes nothing but tells production of the arrival.
TEST(DeviceWatchArrival, WhileTheAdapterAnswersOnlyProductionHearsOfIt) {
  WatchRig rig;
  rig.Start();
  UsbDevice* before = ConnectedDevice(rig.shell.shell.device().ctx());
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
  busy.Claim(kBusyEeprom);
  UsbDevice* inUse = ConnectedDevice(rig.shell.shell.device().ctx());
  rig.sim.adapter().Unplug();
  rig.Notify(AdapterChange::Left);
  rig.sim.adapter().Plug();
  rig.Notify(AdapterChange::Arrived);

  EXPECT_EQ(ConnectedDevice(rig.shell.shell.device().ctx()), inUse);
  EXPECT_TRUE(rig.listener.events.empty());
  EXPECT_TRUE(rig.watch.pending());

  busy.Release();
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
  EXPECT_FALSE(rig.closes.WaitFor(1, 100ms));
  busy.Release();
  EXPECT_TRUE(rig.closes.WaitFor(1, 10s));
  EXPECT_EQ(rig.closes.Count(), 1);
}

}  // namespace
}  // namespace zev::utility
