// Blank, unblank, enable and disable of the display controller on the virtual adapter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "device/chip/registers.h"
#include "device/video/display/display_controller.h"
#include "sim/units/display_controller_unit.h"
#include "tests/video/i2c_test_rig.h"

namespace zev {
namespace {

using Lines = std::vector<std::string>;
using Step = std::function<bool(UsbDevice*)>;

// Dereferences the unit found on the simulated chip without a check, so every rig used here must
// carry a display controller unit.
sim::DisplayControllerUnit& Dc(testing::SimRig& rig) { return *rig.chip().Find<sim::DisplayControllerUnit>(); }

// Controller states reached through the library from reset (blanked, disabled).
void AtReset(UsbDevice*) {}
// An assertion inside these state helpers returns only from the helper, so OpenIn still clears the
// trace and the test goes on to report its own failures.
void Enabled(UsbDevice* dev) { ASSERT_TRUE(DcEnable(dev, true)); }
void Running(UsbDevice* dev) {
  ASSERT_TRUE(DcEnable(dev, true));
  ASSERT_TRUE(DcUnblank(dev, true));
}

// Opens the device and drives it into the given state through the library. It then empties the
// trace and the diagnostic text, so only the call under test is recorded.
UsbDevice* OpenIn(testing::SimRig& rig, void (*state)(UsbDevice*)) {
  UsbDevice* dev = rig.Open();
  state(dev);
  rig.ClearTrace();
  rig.ClearDiag();
  return dev;
}

// In these runs the status poll reads DC_STS three times before the changed bit shows. A quicker
// or slower simulated controller would change every expected sequence built from this.
const Lines kStatusFollows = {"R 2004", "R 2004", "R 2004"};

// Takes the first list by value, so the caller's literal stays untouched and the joined list is
// returned.
Lines Join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A whole cycle from reset: each step reads DC_CTRL and DC_STS, changes one bit and
// polls until the status follows; the blank then clears both interrupts it raised.
TEST(DcHandshake, CycleRegisterSequences) {
  // Each step starts where the one before ended. DC_CTRL goes from its reset value 0x01000108 to
  // 0x01000109 (enable sets bit 0x1), then 0x01000009 (unblank clears 0x100), then 0x01000109
  // again (blank), then 0x01000108 (disable). DC_STS follows the same two bits: 0x30100, 0x30101,
  // 0x30001, 0x30101, 0x30100.
  const struct {
    const char* name;
    Step call;
    // Accesses in order, as "R addr" or "W addr=value". After its poll the blank writes 0x1000 to
    // DC_STS and reads it back, then writes 0x40 and reads it back, clearing its two interrupts
    // one at a time.
    Lines accesses;
    uint32_t status;  // DC_STS afterwards
  } steps[] = {
      {"enable", [](UsbDevice* d) { return DcEnable(d, true); },
       Join({"R 2000", "R 2004", "W 2000=01000109"}, kStatusFollows), 0x30101},
      {"unblank", [](UsbDevice* d) { return DcUnblank(d, true); },
       Join({"R 2000", "R 2004", "W 2000=01000009"}, kStatusFollows), 0x30001},
      {"blank", [](UsbDevice* d) { return DcBlank(d, true); },
       Join(Join({"R 2000", "R 2004", "W 2000=01000109"}, kStatusFollows),
            {"W 2004=00001000", "R 2004", "W 2004=00000040", "R 2004"}),
       0x30101},
      {"disable", [](UsbDevice* d) { return DcDisable(d, true); },
       Join({"R 2000", "R 2004", "W 2000=01000108"}, kStatusFollows), 0x30100},
  };
  testing::SimRig rig;
  UsbDevice* dev = OpenIn(rig, AtReset);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // Cleared per step, so each expected list holds only that step's accesses and none from the
    // steps before.
    rig.ClearTrace();
    EXPECT_TRUE(s.call(dev));
    EXPECT_EQ(testing::RegisterAccesses(rig.trace()), s.accesses);
    // Read straight from the simulated chip rather than through the library.
    EXPECT_EQ(rig.chip().Read(DC_STS), s.status);
  }
  // Empty diagnostic text over the whole cycle means no step reported a refusal, a timeout or an
  // unexpected status bit.
  EXPECT_EQ(rig.Diag(), "");
}

TEST(DcHandshake, WithoutWaitReturnsRightAfterTheWrite) {
  testing::SimRig rig;
  UsbDevice* dev = OpenIn(rig, AtReset);
  // With wait false the library writes DC_CTRL and returns without polling, so only the two reads
  // and the write appear.
  EXPECT_TRUE(DcEnable(dev, false));
  EXPECT_EQ(testing::RegisterAccesses(rig.trace()), (Lines{"R 2000", "R 2004", "W 2000=01000109"}));
  EXPECT_FALSE(Dc(rig).Enabled()) << "the controller has not acted yet";
  // Both queries still report the reset state even though DC_CTRL already carries the enable bit.
  EXPECT_FALSE(DcIsEnabled(dev));
  EXPECT_TRUE(DcIsBlanked(dev));
}

// A call is refused when either DC_CTRL or DC_STS already shows the requested state. The stuck
// DC_STS bits make the status disagree with a control word that alone would allow the call, and
// the message names whichever register caused the refusal. One enable case passes wait false, so
// the check runs whether or not the call would poll.
TEST(DcHandshake, RefusesWithoutWriting) {
  const struct {
    const char* name;
    void (*state)(UsbDevice*);
    sim::StuckBits stuck;  // on DC_STS
    Step call;
    const char* diag;
  } cases[] = {
      {"blank, DC_CTRL blanked", AtReset, {}, [](UsbDevice* d) { return DcBlank(d, true); },
       "ERROR:  DcBlank() called, but already blanked, DC_CTRL=0x01000108\n"},
      {"blank, DC_STS blanked", Running, {.high = DC_STS_BLANKED}, [](UsbDevice* d) { return DcBlank(d, true); },
       "ERROR:  DcBlank() called, but already blanked, DC_STS=0x00030101\n"},
      {"unblank, DC_CTRL unblanked", Running, {}, [](UsbDevice* d) { return DcUnblank(d, true); },
       "ERROR:  DcUnblank() called, but already unblanked, DC_CTRL=0x01000009\n"},
      {"unblank, DC_STS unblanked", AtReset, {.low = DC_STS_BLANKED}, [](UsbDevice* d) { return DcUnblank(d, true); },
       "ERROR:  DcUnblank() called, but already unblanked, DC_STS=0x00030000\n"},
      {"enable, DC_CTRL enabled", Enabled, {}, [](UsbDevice* d) { return DcEnable(d, false); },
       "ERROR:  DcEnable() called, but already enabled, DC_CTRL=0x01000109\n"},
      {"enable, DC_STS enabled", AtReset, {.high = DC_STS_RUNNING}, [](UsbDevice* d) { return DcEnable(d, true); },
       "ERROR:  DcEnable() called, but already enabled, DC_STS=0x00030101\n"},
      {"disable, DC_CTRL disabled", AtReset, {}, [](UsbDevice* d) { return DcDisable(d, true); },
       "ERROR:  DcDisable() called, but already disabled, DC_CTRL=0x01000108\n"},
      {"disable, DC_STS disabled", Enabled, {.low = DC_STS_RUNNING}, [](UsbDevice* d) { return DcDisable(d, true); },
       "ERROR:  DcDisable() called, but already disabled, DC_STS=0x00030100\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SimRig rig;
    UsbDevice* dev = OpenIn(rig, c.state);
    rig.chip().SetStuckBits(DC_STS, c.stuck);
    EXPECT_FALSE(c.call(dev));
    EXPECT_EQ(rig.Diag(), c.diag);
    // Reads may happen, but a refusal must leave both registers unwritten.
    EXPECT_TRUE(rig.trace().Writes().empty());
  }
}

// The read-failure marker has the blank and enable bits set; modified and written
// back it would switch on every other control bit, so an unreadable register refuses.
TEST(DcHandshake, UnreadableRegisterRefuses) {
  const struct {
    const char* name;
    Variant variant;
    void (*state)(UsbDevice*);
    uint16_t failing;
    Step call;
    const char* diag;
  } cases[] = {
      {"unblank", Variant::Library, Enabled, DC_CTRL, [](UsbDevice* d) { return DcUnblank(d, true); },
       "ERROR:  DcUnblank() failed reading DC_CTRL=0xFFFAFFFF\n"},
      {"disable", Variant::Utility, Enabled, DC_CTRL, [](UsbDevice* d) { return DcDisable(d, true); },
       "ERROR:  DcDisable() failed reading DC_CTRL=0xFFFEFFFF\n"},
      {"blank", Variant::Library, Running, DC_STS, [](UsbDevice* d) { return DcBlank(d, true); },
       "ERROR:  DcBlank() failed reading DC_STS=0xFFFAFFFF\n"},
      {"enable", Variant::Library, AtReset, DC_STS, [](UsbDevice* d) { return DcEnable(d, true); },
       "ERROR:  DcEnable() failed reading DC_STS=0xFFFAFFFF\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built per case with a chosen Variant. The expected texts show that the read-failure marker
    // differs between Library and Utility, and each message prints the marker exactly as read.
    testing::SimRig rig(sim::ChipVariant::SiliconRev1(), 1, c.variant);
    UsbDevice* dev = OpenIn(rig, c.state);
    // Failing the address only after OpenIn lets the state setup succeed, so the failure hits the
    // call under test; the failing register is DC_CTRL for two cases and DC_STS for the other two.
    rig.adapter().faults().failAddresses.insert(c.failing);
    EXPECT_FALSE(c.call(dev));
    EXPECT_EQ(rig.Diag(), c.diag);
    // The refusal comes before any write, whichever of the two reads failed.
    EXPECT_TRUE(rig.trace().Writes().empty());
  }
}

// Each fault keeps DC_STS from reaching the wanted state, so the poll runs until its limit. The
// elapsed simulated time must land in [250 ms, 255 ms), which bounds both the timeout and any
// overshoot of the last poll.
TEST(DcHandshake, TimeoutsAfter250ms) {
  const struct {
    const char* name;
    void (*state)(UsbDevice*);
    std::function<void(testing::SimRig&)> fault;
    Step call;
    const char* diag;
  } cases[] = {
      {"enable, never runs", AtReset, [](testing::SimRig& r) { Dc(r).neverEnables = true; },
       [](UsbDevice* d) { return DcEnable(d, true); }, "ERROR:  DcEnable() timeout, DC_STS=0x00030100\n"},
      {"unblank, stays blanked", Enabled,
       [](testing::SimRig& r) { r.chip().SetStuckBits(DC_STS, {.high = DC_STS_BLANKED}); },
       [](UsbDevice* d) { return DcUnblank(d, true); }, "ERROR:  DcUnblank() timeout, DC_STS=0x00030101\n"},
      {"disable, keeps running", Enabled,
       [](testing::SimRig& r) { r.chip().SetStuckBits(DC_STS, {.high = DC_STS_RUNNING}); },
       [](UsbDevice* d) { return DcDisable(d, true); }, "ERROR:  DcDisable() timeout, DC_STS=0x00030101\n"},
      // A blank that never takes effect fails: the controller is still scanning out.
      {"blank, never blanks", Running, [](testing::SimRig& r) { Dc(r).neverBlanks = true; },
       [](UsbDevice* d) { return DcBlank(d, true); },
       "ERROR:  DcBlank() timeout, DC_STS=0x00030801, DC_CTRL=0x01000109\n"},
  };
  // In the blank case DC_STS 0x30801 is the running status 0x30001 with the pending bit 0x800
  // added. Only that timeout also prints DC_CTRL.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SimRig rig;
    UsbDevice* dev = OpenIn(rig, c.state);
    c.fault(rig);
    const uint64_t start = rig.clock.NowUs();
    EXPECT_FALSE(c.call(dev));
    const uint64_t waited = rig.clock.NowUs() - start;
    EXPECT_GE(waited, 250000u);
    EXPECT_LT(waited, 255000u);
    EXPECT_EQ(rig.Diag(), c.diag);
  }
}

// The status a blank leaves behind: nothing pending, both interrupts raised and cleared
// by writing 1. Anything else is reported, and the blank still succeeds.
TEST(DcBlank, ReportsUnexpectedStatusBits) {
  // The printed values give the bits: BLANK_INT_ is 0x1000, VBLANK_INT_ is 0x40 and BLANK_PENDING_
  // is 0x800, and a clean blank from Running ends at 0x30101. A stuck-high interrupt survives its
  // write-1 clear and is reported at the read that follows. Each message carries the DC_STS value
  // read at that check.
  const struct {
    const char* name;
    sim::StuckBits stuck;
    const char* diag;
  } cases[] = {
      {"pending before and after", {.high = DC_STS_BLANK_PENDING_},
       "ERROR:  DcBlank() the DC_STS_BLANK_PENDING_ is set before blank! DC_STS=0x00030801\n"
       "ERROR:  DcBlank() the DC_STS_BLANK_PENDING_ is set after blank! DC_STS=0x00031941\n"},
      {"blank interrupt not clearing", {.high = DC_STS_BLANK_INT_},
       "ERROR:  DcBlank() the DC_STS_BLANK_INT_ is NOT cleard after Wc! DC_STS=0x00031141\n"},
      {"blank interrupt not raised", {.low = DC_STS_BLANK_INT_},
       "ERROR:  DcBlank() the DC_STS_BLANK_INT_ is NOT set after blank! DC_STS=0x00030141\n"},
      {"vertical-blank interrupt not raised", {.low = DC_STS_VBLANK_INT_},
       "ERROR:  DcBlank() the DC_STS_VBLANK_INT_ is NOT set after blank! DC_STS=0x00030101\n"},
      {"vertical-blank interrupt not clearing", {.high = DC_STS_VBLANK_INT_},
       "ERROR:  DcBlank() the DC_STS_VBLANK_INT_ is NOT cleard after Wc! DC_STS=0x00030141\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SimRig rig;
    UsbDevice* dev = OpenIn(rig, Running);
    rig.chip().SetStuckBits(DC_STS, c.stuck);
    // The reports never turn the result false, and the controller still ends blanked.
    EXPECT_TRUE(DcBlank(dev, true));
    EXPECT_EQ(rig.Diag(), c.diag);
    EXPECT_TRUE(Dc(rig).Blanked());
  }
}

// With wait false the blank skips the poll and the after-checks. A blank interrupt already set in
// DC_STS is still cleared first, by writing 0x1000 to 2004 before DC_CTRL is written, so a stale
// interrupt cannot pass for the one this blank raises.
TEST(DcBlank, ClearsAStaleBlankInterruptFirst) {
  testing::SimRig rig;
  UsbDevice* dev = OpenIn(rig, Running);
  rig.chip().SetStuckBits(DC_STS, {.high = DC_STS_BLANK_INT_});
  EXPECT_TRUE(DcBlank(dev, false));
  EXPECT_EQ(testing::RegisterAccesses(rig.trace()), (Lines{"R 2000", "R 2004", "W 2004=00001000", "W 2000=01000109"}));
}

}  // namespace
}  // namespace zev
