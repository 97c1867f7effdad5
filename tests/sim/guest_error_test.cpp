// The virtual adapter's guest errors: what software does that the chip would not
// honour is counted, kept and printed with the trace; what it does right is not.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "device/chip/registers.h"
#include "device/usb/register_access.h"
#include "device/video/display/display_controller.h"
#include "sim/units/display_controller_unit.h"
#include "tests/support/sim_rig.h"

namespace zev::sim {
namespace {

using Access = std::function<void(Chip&)>;

// Nothing decodes this address on the variants used here, so any access to it is an
// undecoded-address error printed as 0xA000.
constexpr uint16_t kNothingThere = 0xA000;

// Brings the display controller to scanning out (enabled and running).
void StartScanOut(Chip& chip) {
  // Sets enable without touching the other bits. It then reads the status one time more than the
  // lag, so the controller shows running when this returns.
  chip.Write(DC_CTRL, chip.Read(DC_CTRL) | DC_CTRL_ENABLE);
  for (int i = 0; i <= DisplayControllerUnit::kStatusLagReads; ++i) chip.Read(DC_STS);
}

TEST(GuestErrors, EachBadAccessIsReportedOnce) {
  const struct {
    const char* name;
    ChipVariant variant;
    Access access;
    GuestErrorKind kind;
    std::string text;
  } cases[] = {
      {"read of nothing", ChipVariant::SiliconRev1(), [](Chip& c) { c.Read(kNothingThere); },
       GuestErrorKind::UndecodedAddress, "read of undecoded address 0xA000"},
      {"write to nothing", ChipVariant::SiliconRev1(), [](Chip& c) { c.Write(kNothingThere, 5); },
       GuestErrorKind::UndecodedAddress, "write of 0x00000005 to undecoded address 0xA000"},
      {"read-only bit of a plain register", ChipVariant::SiliconRev1(), [](Chip& c) { c.Write(FIFO_STS, 0x4801); },
       GuestErrorKind::ReadOnlyBits, "write to read-only bits 0x00000001 of FIFO_STS(0x8020)"},
      {"identity changed", ChipVariant::Fpga(60), [](Chip& c) { c.Write(FPGA_REV, 0); },
       GuestErrorKind::ReadOnlyBits, "write to read-only bits 0x0000003C of FPGA_REV(0x3004)"},
      {"read-only status bit of the display controller", ChipVariant::SiliconRev1(),
       [](Chip& c) { c.Write(DC_STS, DC_STS_RUNNING); }, GuestErrorKind::ReadOnlyBits,
       "write to read-only bits 0x00000001 of DC_STS(0x2004)"},
      {"I2C status register", ChipVariant::SiliconRev1(), [](Chip& c) { c.Write(IC_STATUS, 0); },
       GuestErrorKind::ReadOnlyBits, "write to read-only bits 0x00000006 of IC_STATUS(0x1070)"},
      {"I2C data while disabled", ChipVariant::Fpga(60), [](Chip& c) { c.Write(IC_DATA_CMD, 0x100); },
       GuestErrorKind::I2cDataWhileDisabled,
       "I2C command 0x100 written to IC_DATA_CMD(0x1010) while the I2C master is disabled"},
      {"old assist while disabled", ChipVariant::Fpga(80), [](Chip& c) { c.Write(IC_CSR, 0x20001234); },
       GuestErrorKind::I2cDataWhileDisabled,
       "I2C assist command 0x20001234 started at IC_CSR(0x1110) while the I2C master is disabled"},
      {"new assist while disabled", ChipVariant::SiliconRev1(),
       [](Chip& c) {
         // Without bit 31 the command is only staged. The error comes with the write that sets it,
         // and its text shows the command without that bit.
         c.Write(IC_ACCESS, 0x28001234);  // staged: not yet a command
         c.Write(IC_ACCESS, 0xA8001234);
       },
       GuestErrorKind::I2cDataWhileDisabled,
       "I2C assist command 0x28001234 started at IC_ACCESS(0x1100) while the I2C master is disabled"},
      {"timing while scanning out", ChipVariant::SiliconRev1(),
       [](Chip& c) {
         StartScanOut(c);
         // StartScanOut has already waited for the status, so the controller is running when the
         // timing register is written.
         c.Write(DC_VSIZE, 0x020C01DF);
       },
       GuestErrorKind::TimingWhileScanning,
       "write of 0x020C01DF to DC_VSIZE(0x2014) while the display controller scans out"},
      {"timing right after the enable", ChipVariant::SiliconRev1(),
       [](Chip& c) {
         // No status read comes between the enable and the timing write, so the error does not
         // wait for the status to show running.
         c.Write(DC_CTRL, c.Read(DC_CTRL) | DC_CTRL_ENABLE);
         c.Write(DC_HSIZE, 1);
       },
       GuestErrorKind::TimingWhileScanning,
       "write of 0x00000001 to DC_HSIZE(0x2008) while the display controller scans out"},
  };
  // Every case gets a fresh rig with an empty board, so only the access under test can add an
  // error. The error must appear once in the chip's list and once in the trace counters, by kind
  // and in total. Declaring it afterwards keeps the rig's own end-of-test check from failing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SimRig rig(c.variant, BoardDescription::Empty());
    c.access(rig.chip());
    ASSERT_EQ(rig.chip().GuestErrors().size(), 1u);
    EXPECT_EQ(rig.chip().GuestErrors()[0].kind, c.kind);
    EXPECT_EQ(rig.chip().GuestErrors()[0].text, c.text);
    EXPECT_EQ(rig.trace().Counters().guestErrors[c.kind], 1u);
    EXPECT_EQ(rig.trace().Counters().guestErrors.Total(), 1u);
    rig.ExpectGuestErrors(c.kind, 1);
  }
}

// Read-modify-writes, interrupt clears and configuration in the right state are what
// software does all the time: none of them is an error.
TEST(GuestErrors, CorrectAccessesRaiseNone) {
  const struct {
    const char* name;
    Access access;
  } cases[] = {
      {"read-only bits written back as they read", [](Chip& c) { c.Write(FIFO_STS, c.Read(FIFO_STS)); }},
      {"identity written back", [](Chip& c) { c.Write(ID_REV, c.Read(ID_REV)); }},
      {"stuck bit written back as it reads",
       [](Chip& c) {
         // FIFO_STS gets a stuck-high bit, and writing back the value read, stuck bit included,
         // still raises nothing.
         c.SetStuckBits(FIFO_STS, {.high = 1});
         c.Write(FIFO_STS, c.Read(FIFO_STS));
       }},
      {"display status interrupts cleared", [](Chip& c) { c.Write(DC_STS, DC_STS_BLANK_INT_ | DC_STS_VBLANK_INT_); }},
      {"display status written back", [](Chip& c) { c.Write(DC_STS, c.Read(DC_STS)); }},
      {"timing while disabled", [](Chip& c) { c.Write(DC_HSIZE, 0x031F027F); }},
      {"timing after the controller stopped",
       [](Chip& c) {
         // After the disable, the status is read until it has caught up, so the controller has
         // stopped and timing writes are allowed again.
         StartScanOut(c);
         c.Write(DC_CTRL, c.Read(DC_CTRL) & ~DC_CTRL_ENABLE);
         for (int i = 0; i <= DisplayControllerUnit::kStatusLagReads; ++i) c.Read(DC_STS);
         c.Write(DC_HSIZE, 0x031F027F);
       }},
      {"I2C data while enabled",
       [](Chip& c) {
         // With the master enabled first, the command that the failing case reports is accepted.
         c.Write(IC_ENABLE, 1);
         c.Write(IC_DATA_CMD, 0x100);
       }},
      {"I2C status written back", [](Chip& c) { c.Write(IC_STATUS, c.Read(IC_STATUS)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SimRig rig(ChipVariant::SiliconRev1(), BoardDescription::Empty());
    c.access(rig.chip());
    // The message is streamed only when the expectation fails, that is when the list is non-empty,
    // so [0] exists there.
    EXPECT_TRUE(rig.chip().GuestErrors().empty()) << rig.chip().GuestErrors()[0].text;
  }
}

// With the trace streamed (zev-sim --trace), the guest error follows the access that
// caused it.
TEST(GuestErrors, TraceLinePrintedAfterTheAccess) {
  testing::SimRig rig;
  rig.Open();
  char* text = nullptr;
  size_t size = 0;
  // open_memstream collects the trace in a growing buffer. The trace is detached before fclose;
  // after that, text and size hold the output, and the buffer is released with free.
  std::FILE* stream = open_memstream(&text, &size);
  ASSERT_NE(stream, nullptr);
  rig.trace().SetFile(stream);
  // The call still returns 0: the bad write is reported as a guest error, not to the caller.
  EXPECT_EQ(GfxSetRegDW(rig.dev(), FIFO_STS, 0x4801), 0);
  rig.trace().SetFile(nullptr);
  std::fclose(stream);
  const std::string lines(text, size);
  std::free(text);
  EXPECT_EQ(lines, "W FIFO_STS(0x8020) = 00004801\nguest error: write to read-only bits 0x00000001 of FIFO_STS(0x8020)\n");
  rig.ExpectGuestErrors(GuestErrorKind::ReadOnlyBits, 1);
}

// The rig fails the test whose adapters saw guest errors it did not declare, and one
// whose declared errors did not come.
TEST(GuestErrors, RigFailsOnErrorsNotDeclared) {
  // EXPECT_NONFATAL_FAILURE catches the failure the rig raises when it is destroyed at the end of
  // the block. The message gives the adapter index, the count, the kind's name and the expected
  // count, followed by the error's text.
  EXPECT_NONFATAL_FAILURE(
      {
        testing::SimRig rig;
        rig.chip().Read(kNothingThere);
      },
      "adapter 0: 1 guest errors of kind \"undecoded address\", expected 0\n"
      "  guest error: read of undecoded address 0xA000");
  // The declaration's last argument 0 limits it to adapter 0, so the same read on adapter 1 is
  // undeclared.
  EXPECT_NONFATAL_FAILURE(
      {
        testing::SimRig rig(ChipVariant::SiliconRev1(), 2);
        rig.ExpectGuestErrors(GuestErrorKind::UndecodedAddress, 1, 0);
        rig.chip(0).Read(kNothingThere);
        rig.chip(1).Read(kNothingThere);
      },
      "adapter 1: 1 guest errors of kind \"undecoded address\", expected 0");
  // A declared error that never came fails as well, with a count of 0 in the message.
  EXPECT_NONFATAL_FAILURE(
      {
        testing::SimRig rig;
        rig.ExpectGuestErrors(GuestErrorKind::TimingWhileScanning, 1);
      },
      "adapter 0: 0 guest errors of kind \"timing while scanning out\", expected 1");
}

}  // namespace
}  // namespace zev::sim
