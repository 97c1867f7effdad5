// The device watch over the real USB path: libusb's hot-plug notifications while
// zev-sim pulls adapters out, plugs them back and adds more, during operations on
// another thread (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <thread>

#include "ZEVUtility/core/device_watch.h"
#include "ZEVUtility/core/libusb_hotplug.h"
#include "ZEVUtility/rules/device_watch_texts.h"
#include "device/eeprom/eeprom_controller.h"
#include "device/usb/connection.h"
#include "device/usb/libusb_backend.h"
#include "tests/e2e/zev_sim_run.h"
#include "tests/utility_app/utility_app_support.h"
#include "tests/utility_core/device_watch_fakes.h"
#include "tests/utility_core/shell_rig.h"

namespace zev::utility::testing {
namespace {

// Runs zev-sim's ctl with the command and argument "1", allowing 20 s; a non-zero exit prints both
// outputs. The ASSERT returns only from this helper.
void Ctl(const std::string& command) {
  const zev::e2e::ProcessResult result = zev::e2e::RunProcess({ZEV_SIM_BIN, "ctl", command, "1"}, 20s);
  ASSERT_EQ(result.exitCode, 0) << command << ": " << result.out << result.err;
}

// The program's watch with the test thread as its user-interface thread.
struct LiveWatch {
  // Members are built in declaration order, so libusb exists before shell, and page and hotplug
  // exist before watch. The close hook is set and the listener subscribed before watch.Start, so
  // no early event goes unrecorded.
  LiveWatch() : shell(libusb), watch(shell.shell, page) {
    shell.shell.shared().closeRequest = [this] { closes.Post(); };
    shell.shell.device().OpenAtStart(shell.shell.shared());
    shell.shell.deviceEvents().Subscribe(listener);
    watch.Start(&hotplug);
  }
  // Asks the workers to stop before the members are destroyed in reverse order, with watch going
  // first.
  ~LiveWatch() { shell.shell.workers().RequestStopAll(); }
  // Runs the user-interface thread's jobs until `done` or 30 s.
  bool PumpUntil(const std::function<bool()>& done) {
    // 3000 passes of 10 ms give the 30 s limit; each pass runs the queued user-interface jobs
    // before checking `done`.
    for (int i = 0; i < 3000; ++i) {
      shell.ui.RunPending();
      if (done()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  LibusbBackend libusb;
  ShellRig shell;
  FakePage page;
  RecordingListener listener;
  CloseRequests closes;
  LibusbHotplug hotplug;
  DeviceWatch watch;
};

TEST(DeviceWatchOnZevSim, UnplugAndPlugDuringOperationsLeaveTheConnectionToItsOwner) {
  // Returns, and so passes, when already running inside zev-sim.
  if (RanInsideZevSim()) return;
  LiveWatch live;
  ASSERT_TRUE(live.shell.prompts.texts().empty()) << "hot-plug registration";
  ASSERT_EQ(live.shell.shell.shared().DeviceState, kDeviceUsable);
  BusyModule& busy = live.shell.shell.shared().busyModule;
  LibContext& ctx = live.shell.shell.device().ctx();

  // An EEPROM operation on its own thread, owning the device until it ends.
  WorkerThread<int> worker("eeprom", [&](int&, WorkerStop&) {
    std::vector<uint8_t> bytes(256);
    EepromReadBlock(ConnectedDevice(ctx), 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    busy.Release();
  });
  worker.Start();

  std::vector<DeviceEvent> expected;
  for (int round = 0; round < 6; ++round) {
    // The claim is made before the job is posted and the adapter is toggled, so each hot-plug
    // event arrives while the EEPROM operation owns the device.
    busy.Claim(kBusyEeprom);
    worker.Post(round);
    // Even rounds unplug and odd rounds plug, so the six rounds leave the adapter plugged in.
    const bool unplug = round % 2 == 0;
    Ctl(unplug ? "unplug" : "plug");
    expected.push_back(unplug ? DeviceEvent::Disconnected : DeviceEvent::Connected);
    ASSERT_TRUE(live.PumpUntil([&] { return live.listener.events.size() == expected.size(); }))
        << "round " << round << ": " << live.listener.events.size() << " events";
  }
  worker.RequestStop();
  EXPECT_EQ(live.listener.events, expected);
  // After the last plug the connection probes as 0, the page knows a 512-byte EEPROM, and no close
  // was asked for.
  EXPECT_EQ(LibProbeDevice(ctx), 0u);
  EXPECT_EQ(live.page.knownEepromSize, 512u);
  EXPECT_EQ(live.page.lamp, u"green");
  EXPECT_FALSE(live.watch.pending());
  EXPECT_EQ(live.closes.Count(), 0);
}

TEST(DeviceWatchOnZevSim, ASecondAdapterDuringAnOperationClosesTheProgramAfterIt) {
  if (RanInsideZevSim()) return;
  LiveWatch live;
  BusyModule& busy = live.shell.shell.shared().busyModule;
  // Claimed before the second adapter is added; no operation thread runs here, only the claim.
  busy.Claim(kBusyEeprom);
  const zev::e2e::ProcessResult added = zev::e2e::RunProcess({ZEV_SIM_BIN, "ctl", "add"}, 20s);
  ASSERT_EQ(added.exitCode, 0) << added.out << added.err;
  ASSERT_TRUE(live.PumpUntil([&] { return !live.shell.prompts.texts().empty(); }));
  EXPECT_EQ(live.shell.prompts.texts().at(0), kMultipleDevicesWhileBusyText);
  EXPECT_EQ(live.shell.shell.shared().MultipleDevices, 1u);
  EXPECT_FALSE(live.closes.WaitFor(1, 200ms)) << "the operation still runs";
  // The release happens on another thread, as when an operation ends on its own thread; the close
  // is expected only after it.
  std::thread owner([&] { busy.Release(); });  // the operation ends on its thread
  owner.join();
  EXPECT_TRUE(live.closes.WaitFor(1, 10s));
}

}  // namespace
}  // namespace zev::utility::testing
