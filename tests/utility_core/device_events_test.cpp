#include "ZEVUtility/core/device_events.h"

#include <gtest/gtest.h>

#include <functional>

namespace zev::utility {
namespace {

class Recorder final : public DeviceEventListener {
 public:
  std::function<void()> onEvent;
  std::vector<DeviceEvent> seen;
  void OnDeviceEvent(DeviceEvent event) override {
    seen.push_back(event);
    if (onEvent) onEvent();
  }
};

// Every subscriber hears each event in order; one that goes away while an event is
// delivered (a page closing on "disconnected") is not called after it left.
TEST(DeviceEvents, FanOutToTheSubscribersThatAreStillThere) {
  DeviceEvents events;
  Recorder first;
  Recorder second;
  Recorder third;
  events.Subscribe(first);
  events.Subscribe(second);
  events.Subscribe(third);
  second.onEvent = [&] { events.Unsubscribe(third); };
  events.Publish(DeviceEvent::Connected);
  events.Publish(DeviceEvent::Disconnected);
  EXPECT_EQ(first.seen, (std::vector<DeviceEvent>{DeviceEvent::Connected, DeviceEvent::Disconnected}));
  EXPECT_EQ(second.seen, (std::vector<DeviceEvent>{DeviceEvent::Connected, DeviceEvent::Disconnected}));
  EXPECT_TRUE(third.seen.empty());
  EXPECT_EQ(static_cast<uint8_t>(DeviceEvent::Connected), 0xC0);
  EXPECT_EQ(static_cast<uint8_t>(DeviceEvent::Disconnected), 0xC1);
}

}  // namespace
}  // namespace zev::utility
