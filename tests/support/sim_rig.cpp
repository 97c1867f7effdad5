/*
 * Builds and tears down the test rig. The constructor makes the library context over the
 * in-process backend and the capturing diagnostic sink, then attaches the requested adapters, each
 * on the rig's simulated clock. Open connects the library and clears the trace and the diagnostic
 * text, so a test sees only what comes after. On destruction the context goes first; then each
 * adapter's guest-error count for every kind is compared with what the test declared, and any
 * mismatch becomes a non-fatal failure that lists the texts of that kind.
 */
#include "tests/support/sim_rig.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "device/chip/device_open.h"
#include "device/usb/connection.h"

namespace zev::testing {

SimRig::SimRig(sim::ChipVariant variant, int adapters, Variant libraryVariant, sim::BoardDescription board)
    : variant_(variant), board_(std::move(board)) {
  ctx_ = std::make_unique<LibContext>(libraryVariant, &backend, &diag_);
  for (int i = 0; i < adapters; ++i) AddAdapter();
}

SimRig::~SimRig() {
  // The connection holds transports into the adapters: release it first.
  ctx_.reset();
  CheckGuestErrors();
}

void SimRig::CheckGuestErrors() const {
  for (size_t i = 0; i < adapters_.size(); ++i) {
    const sim::Chip& chip = adapters_[i]->chip();
    for (size_t k = 0; k < sim::kGuestErrorKinds; ++k) {
      const auto kind = static_cast<sim::GuestErrorKind>(k);
      const auto expected = expectedGuestErrors_.find({i, kind});
      // A kind the test did not declare must show zero errors, and a declared count must match
      // exactly: more or fewer both fail.
      const uint64_t want = expected == expectedGuestErrors_.end() ? 0 : expected->second;
      const uint64_t got = chip.GuestErrorCount()[kind];
      if (got == want) continue;
      std::string seen;
      for (const sim::GuestError& error : chip.GuestErrors()) {
        if (error.kind == kind) seen += "\n  guest error: " + error.text;
      }
      ADD_FAILURE() << "adapter " << i << ": " << got << " guest errors of kind \"" << sim::GuestErrorKindName(kind)
                    << "\", expected " << want << seen;
    }
  }
}

sim::SimAdapter& SimRig::AddAdapter(sim::SimAdapter::Options options) {
  // Every adapter runs on the rig's clock, whatever clock the caller put in the options.
  options.clock = &clock;
  adapters_.push_back(std::make_unique<sim::SimAdapter>(std::move(options)));
  backend.Attach(adapters_.back().get());
  return *adapters_.back();
}

sim::SimAdapter& SimRig::AddAdapter() {
  sim::SimAdapter::Options options;
  options.variant = variant_;
  options.board = board_;
  return AddAdapter(std::move(options));
}

UsbDevice* SimRig::Open() {
  if (LibOpenConnection(*ctx_) != 0) throw std::runtime_error("LibOpenConnection failed");
  ClearTrace();
  ClearDiag();
  return dev();
}

}  // namespace zev::testing
