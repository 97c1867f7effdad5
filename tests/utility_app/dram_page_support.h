#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "ZEVUtility/app/dram_operations.h"
#include "tests/utility_app/utility_app_support.h"

namespace zev::utility::testing {

// Runs the event loop until `done` holds or `ms` have passed; the final answer.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 120000) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < ms) QTest::qWait(5);
  return done();
}

// The DRAM page of a started program, with the memory check of each run watched: the
// clock index and termination it was given (the real check then runs on the virtual
// adapter), and a hold that keeps the first run from starting until released.
class DramPageUnderTest {
 public:
  explicit DramPageUnderTest(UtilityRig& rig) : rig_(rig) {
    page_ = rig.window().sheet()->dramPage();
    page_->SetRandomSource([] { return 41u; });
    page_->SetMemoryCheck([this](UsbDevice* dev, const MemoryCheckRequest& request, OperationProgress& observer) {
      {
        std::lock_guard lock(lock_);
        runs_.emplace_back(request.freqIndex, request.odt);
      }
      while (hold_.load() && !observer.StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return UtilMemoryCheck(dev, request, observer);
    });
    rig.window().sheet()->setCurrentIndex(kDramPage);
  }

  template <typename Control>
  Control* Find(int id) const {
    return page_->findChild<Control*>(QString::number(id));
  }
  // As a user's click (the centre of a wide check box is outside its hit area).
  void Click(int id) { Find<QAbstractButton>(id)->click(); }

  void Hold() { hold_.store(true); }
  void Release() { hold_.store(false); }
  // The (clock index, termination) of each run so far.
  std::vector<std::pair<int32_t, uint32_t>> runs() const {
    std::lock_guard lock(lock_);
    return runs_;
  }
  // Waits for the outcome box and for the worker to have ended the check (Exit usable).
  bool WaitForOutcome(size_t messagesBefore) {
    return WaitUntil([&] {
      return rig_.Messages().size() > messagesBefore && rig_.window().exitButton()->isEnabled() &&
             rig_.shell().shared().busyModule.Read() == kBusyNone;
    });
  }
  QString Text(int id) const { return Find<QLabel>(id)->text(); }
  DRAMOperations& page() { return *page_; }

 private:
  UtilityRig& rig_;
  DRAMOperations* page_ = nullptr;
  mutable std::mutex lock_;
  std::vector<std::pair<int32_t, uint32_t>> runs_;
  std::atomic<bool> hold_{false};
};

}  // namespace zev::utility::testing
