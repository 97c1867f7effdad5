// DisplayPort and DVO transmitter costs against the in-process adapter, in control
// transfers and simulated bus time per operation: a DisplayPort mode with link
// training, the same failing at training (register and DPCD dumps), HDMI through the
// ANX9805 with its EDID read, and the DVI set-up of the CH7301.
#include <benchmark/benchmark.h>

#include <functional>

#include "device/video/displayport/dp_phy.h"
#include "device/video/dvo/dvo_phy.h"
#include "device/video/i2c/i2c_master.h"
#include "sim/devices/anx9805.h"
#include "sim/devices/c7301.h"
#include "sim/devices/i2c_register_file.h"
#include "tests/support/sim_rig.h"

namespace {

// 1024 x 768 at 60 Hz with a 65 MHz pixel clock; the DisplayPort and HDMI runs set this mode, and
// the DVI run passes the same clock.
constexpr zev::DmtMode kMode{1024, 768, 60, 65000000, 1344, 1024, 320, 1048, 136, 806, 768, 38, 771, 6, 0, 0};

// Each wire callback attaches its devices to an empty board. Transfers and simulated time are
// counted only after the I2C set-up, so the figures cover only `operation`.
void Run(benchmark::State& state, zev::sim::ChipVariant variant, const std::function<void(zev::sim::Chip&)>& wire,
         const std::function<bool(zev::UsbDevice*)>& operation, bool expected) {
  zev::testing::SimRig rig(variant, zev::sim::BoardDescription::Empty());
  wire(rig.chip());
  zev::UsbDevice* dev = rig.Open();
  if (!zev::VgaI2cInit(dev)) {
    state.SkipWithError("I2C set-up failed");
    return;
  }
  // The baseline taken below excludes the bring-up's transfers from the per-call figures.
  rig.trace().SetRecording(false);
  const uint64_t transfers = rig.trace().Counters().Transfers();
  const uint64_t startUs = rig.clock.NowUs();
  for (auto _ : state) {
    // With expected false, a failing training run counts as normal. A mismatch marks the run
    // errored, but the loop still ends normally.
    if (operation(dev) != expected) state.SkipWithError("unexpected result");
    // Cleared every call, so the diagnostics of a failed training do not pile up over iterations.
    rig.ClearDiag();
  }
  const auto iterations = static_cast<double>(state.iterations());
  // Averaged per call: for example, 9,000 transfers over 10 iterations reports 900.
  state.counters["transfers"] = static_cast<double>(rig.trace().Counters().Transfers() - transfers) / iterations;
  state.counters["simulated_ms"] = static_cast<double>(rig.clock.NowUs() - startUs) / 1000.0 / iterations;
}

void WireAnx(zev::sim::Chip& chip, bool trainingFails) {
  auto& anx = zev::sim::AttachAnx9805(chip);
  // This result makes the enable fail, which BM_DpPhyEnableDPMode then expects.
  if (trainingFails) anx.trainingResult = 0x02;
  auto& monitor = anx.Ddc().Emplace<zev::sim::I2cRegisterFile>(zev::sim::I2cAddress::EightBit(0xA0));
  // Each of the 128 registers holds its own index, so an EDID read returns 0, 1, ..., 127.
  for (int i = 0; i < 128; ++i) monitor.Poke(static_cast<uint8_t>(i), static_cast<uint8_t>(i));
}

void BM_DpPhyEnableDPMode(benchmark::State& state) {
  // Arg 0 expects success and arg 1 expects the training failure.
  const bool fails = state.range(0) != 0;
  Run(
      state, zev::sim::ChipVariant::SiliconRev1(), [&](zev::sim::Chip& c) { WireAnx(c, fails); },
      [](zev::UsbDevice* d) { return zev::DpPhyEnableDPMode(d, kMode, 32); }, !fails);
}
BENCHMARK(BM_DpPhyEnableDPMode)->Arg(0)->Arg(1)->ArgName("training_fails")->Unit(benchmark::kMillisecond);

void BM_DpPhyEnableHdmiMode(benchmark::State& state) {
  Run(
      state, zev::sim::ChipVariant::SiliconRev1(), [](zev::sim::Chip& c) { WireAnx(c, false); },
      [](zev::UsbDevice* d) { return zev::DpPhyEnableHdmiMode(d, kMode, 32); }, true);
}
BENCHMARK(BM_DpPhyEnableHdmiMode)->Unit(benchmark::kMillisecond);

void BM_DpDdcReadEDID(benchmark::State& state) {
  // The block is reused by every iteration's read.
  std::array<uint8_t, zev::kDpEdidBlockSize> block{};
  Run(
      state, zev::sim::ChipVariant::SiliconRev1(), [](zev::sim::Chip& c) { WireAnx(c, false); },
      [&](zev::UsbDevice* d) { return zev::DpDdcReadEDID(d, block); }, true);
}
BENCHMARK(BM_DpDdcReadEDID)->Unit(benchmark::kMillisecond);

void BM_DvoPhyEnableDVI(benchmark::State& state) {
  // The CH7301 runs on an FPGA build, at kMode's 65 MHz clock.
  Run(
      state, zev::sim::ChipVariant::Fpga(103), [](zev::sim::Chip& c) { zev::sim::AttachC7301(c); },
      [](zev::UsbDevice* d) { return zev::DvoPhyEnableDVI(d, 65000000, 0, 0); }, true);
}
BENCHMARK(BM_DvoPhyEnableDVI)->Unit(benchmark::kMillisecond);

}  // namespace
