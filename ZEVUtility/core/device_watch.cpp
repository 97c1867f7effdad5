/*
 * Keeps the EEPROM page's view of the one adapter connection in step with hot-plug notifications
 * and with the device owner's releases, and enforces the one-adapter rule. Notifications and
 * releases may come on any thread. They are posted to the user-interface thread through a weak
 * pointer to a shared cell holding this, and the destructor nulls that cell so late jobs do
 * nothing. A change that comes while busyModule is not kBusyNone is recorded and replayed on
 * release. A worker thread waits for the device to be freed and then posts the close request.
 */
#include "ZEVUtility/core/device_watch.h"

#include "ZEVUtility/core/utility_shell.h"
#include "ZEVUtility/rules/device_watch_texts.h"
#include "ZEVUtility/rules/eeprom_page_texts.h"
#include "device/chip/device_open.h"
#include "device/chip/hw_init.h"
#include "device/eeprom/eeprom_size.h"
#include "device/usb/connection.h"
#include "device/usb/device_discovery.h"

namespace zev::utility {
namespace {

// The close watcher's one command.
constexpr uint8_t kCloseWatcherStart = 0xA1;

}  // namespace

DeviceWatch::DeviceWatch(UtilityShell& shell, DeviceWatchPage& page)
    : shell_(shell),
      page_(page),
      self_(std::make_shared<DeviceWatch*>(this)),
      closeWatcher_("close watcher", [&shell](uint8_t& command, WorkerStop& stop) {
        // Sleeps until the owner releases the device, then closes the program.
        if (command == kCloseWatcherStart && shell.shared().busyModule.WaitUntilFree(stop.Token())) {
          shell.shared().PostCloseRequest();
        }
      }) {}

DeviceWatch::~DeviceWatch() {
  // The listener is cleared and the worker removed first, so no new jobs are made. Nulling the
  // cell then turns jobs already queued into no-ops.
  shell_.shared().busyModule.SetReleaseListener({});
  shell_.workers().Remove(closeWatcher_);
  *self_ = nullptr;
}

void DeviceWatch::Start(AdapterHotplug* hotplug) {
  shell_.workers().Add(closeWatcher_);
  closeWatcher_.Start();
  // Releases may come on any thread; the watch acts on them on the user-interface
  // thread.
  std::weak_ptr<DeviceWatch*> self = self_;
  UiThread& ui = shell_.ui();
  shell_.shared().busyModule.SetReleaseListener([self, &ui] {
    ui.Post([self] {
      if (auto alive = self.lock(); alive && *alive) (*alive)->OnDeviceReleased();
    });
  });
  // Short-circuits: a null hotplug counts as a failed registration and shows the message.
  const bool registered = hotplug != nullptr && hotplug->Register([self, &ui](AdapterChange change) {
    ui.Post([self, change] {
      if (auto alive = self.lock(); alive && *alive) (*alive)->OnAdapterChange(change);
    });
  });
  if (!registered) shell_.prompts().Message(kWatchRegistrationFailedText, PromptIcon::Information, PromptButtons::Ok);
  ApplyOneAdapterRule(true);
}

void DeviceWatch::ApplyOneAdapterRule(bool atStart) {
  // Fewer than two adapters: the rule has nothing to do. At start the program closes at once;
  // later the close goes to the close watcher, which waits for the device to be free, and the text
  // differs when an operation is running.
  if (LibCountDevices(shell_.device().ctx()) < 2) return;
  SharedState& shared = shell_.shared();
  if (atStart) {
    shell_.prompts().Message(kMultipleDevicesText, PromptIcon::Stop, PromptButtons::Ok);
    shared.MultipleDevices = 1;
    shared.PostCloseRequest();
    return;
  }
  const bool busy = shared.busyModule.Read() != kBusyNone;
  shell_.prompts().Message(busy ? kMultipleDevicesWhileBusyText : kMultipleDevicesText, PromptIcon::Stop,
                           PromptButtons::Ok);
  closeWatcher_.Post(kCloseWatcherStart);
  shared.MultipleDevices = 1;
}

void DeviceWatch::OnAdapterChange(AdapterChange change) {
  if (shell_.exitStarted()) return;
  ApplyOneAdapterRule(false);
  if (shell_.shared().busyModule.Read() != kBusyNone) {
    // Someone is using the connection: leave it alone until they let go.
    pending_ = true;
    // Sticky: an arrival followed by a removal while busy still replays as an arrival, so
    // ProductionArrival runs after the release.
    pendingArrival_ = pendingArrival_ || change == AdapterChange::Arrived;
    return;
  }
  FollowConnection(change == AdapterChange::Arrived);
}

void DeviceWatch::OnDeviceReleased() {
  // Only a recorded change is replayed, and only once no page owns the device again.
  if (!pending_ || shell_.exitStarted() || shell_.shared().busyModule.Read() != kBusyNone) return;
  const bool arrival = pendingArrival_;
  // Both flags are cleared before following, so one release replays the recorded changes once.
  pending_ = pendingArrival_ = false;
  FollowConnection(arrival);
}

void DeviceWatch::FollowConnection(bool arrival) {
  LibContext& ctx = shell_.device().ctx();
  SharedState& shared = shell_.shared();
  DeviceEvents& events = shell_.deviceEvents();
  // A nonzero probe means the connection no longer answers, so it is closed and reopened. A zero
  // probe leaves it alone, and only the arrival step below runs.
  if (LibProbeDevice(ctx) != 0) {
    LibCloseConnection(ctx);
    if (LibOpenConnection(ctx) != 0) {
      const std::u16string status = page_.PrependStatus(DeviceDisconnectedText(page_.DeviceTag()));
      page_.ShowNoDevice(false);
      shared.DeviceState = kNoUsableDevice;
      shell_.log().PostLogMessage(status, kLogEeprom);
      events.Publish(DeviceEvent::Disconnected);
      return;
    }
    // Reopened but silent: ShowNoDevice(true) also marks the last operation failed, and no log
    // line is posted.
    if (LibProbeDevice(ctx) != 0) {
      page_.ShowNoDevice(true);
      shared.DeviceState = kNoUsableDevice;
      events.Publish(DeviceEvent::Disconnected);
      return;
    }
    page_.ShowArrivedIdentity();
    const std::u16string status = page_.PrependStatus(DeviceConnectedText(page_.DeviceTag()));
    page_.ShowReady();
    shell_.log().PostLogMessage(status, kLogEeprom);
    events.Publish(DeviceEvent::Connected);
    UsbDevice* dev = ConnectedDevice(ctx);
    if (!GfxHwInit(dev)) {
      page_.PrependStatus(kHardwareInitFailedText);
      page_.ShowBringUpFailed();
      return;
    }
    const uint32_t size = LanGetE2pSize2(dev);
    // The size-failure sentinel is stored as 0.
    page_.SetKnownEepromSize(size == kEepromSizeFailed ? 0 : size);
  }
  if (arrival) page_.ProductionArrival();
}

}  // namespace zev::utility
