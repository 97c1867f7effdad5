#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <memory>
#include <string>

#include "ZEVUtility/app/lamp.h"
#include "ZEVUtility/app/property_page.h"
#include "ZEVUtility/core/device_events.h"
#include "ZEVUtility/core/dram_check_worker.h"
#include "ZEVUtility/rules/dram_check_estimate.h"

namespace zev::utility {

// The DRAM page (tab 2, dialog 132), 535 × 333 dialog units, made when its tab is first
// shown: the frame-buffer memory checked at the chosen DDR2 frequencies and
// terminations, quick or full, on its worker thread, with progress, countdown and Stop.
class DRAMOperations final : public PropertyPage, private DramCheckPage, private DeviceEventListener {
 public:
  explicit DRAMOperations(UtilityShell& shell) : PropertyPage(shell, QStringLiteral("DRAM Operations"), 535, 333) {}
  ~DRAMOperations() override;

  // Before the page is made: the countdown's random minutes and the memory check of
  // each run (tests watch the runs or fix the minutes).
  void SetRandomSource(RandomSource random) { random_ = std::move(random); }
  void SetMemoryCheck(DramCheckWorker::MemoryCheck check) { memoryCheck_ = std::move(check); }

  // The countdown (timer 4099's state), hours, minutes and seconds left.
  DramTimeLeft timeLeft() const { return timeLeft_; }
  // The result lines of the checks so far, newest first (the hidden edit 1095).
  const std::u16string& results() const { return history_; }

 protected:
  void Create() override;

 private:
  void OnStart();
  void OnAdvancedMode(bool checked);
  void OnProgressTick();   // timer 4098
  void OnCountdownTick();  // timer 4099
  void SetControlsEnabled(bool enabled);
  void ShowDeviceStatus(bool connected);
  DramFrequency ChosenFrequency() const;
  DramOdt ChosenOdt() const;

  void ShowOutcome(const DramCheckReport& report) override;
  void EnableControls() override { SetControlsEnabled(true); }
  void OnDeviceEvent(DeviceEvent event) override;

  RandomSource random_ = SystemRandomSource();
  DramCheckWorker::MemoryCheck memoryCheck_ = UtilMemoryCheck;
  std::unique_ptr<DramCheckWorker> worker_;

  QPushButton* start_ = nullptr;
  QPushButton* stop_ = nullptr;
  QButtonGroup* frequencyGroup_ = nullptr;
  QButtonGroup* odtGroup_ = nullptr;
  QCheckBox* fullMode_ = nullptr;
  QCheckBox* advancedMode_ = nullptr;
  QLabel* lastStatus_ = nullptr;    // 1105
  QLabel* memoryStatus_ = nullptr;  // 1104
  Lamp* operationLight_ = nullptr;  // 1000
  Lamp* deviceLight_ = nullptr;     // 1106
  QLabel* deviceStatus_ = nullptr;  // 1107
  QProgressBar* progress_ = nullptr;
  QLabel* estimate_ = nullptr;        // 1109
  QTextEdit* checkedText_ = nullptr;  // 1094, hidden
  QTextEdit* results_ = nullptr;      // 1095, hidden
  QPushButton* clearText_ = nullptr;  // 1086, hidden
  QTimer* progressTimer_ = nullptr;   // 4098
  QTimer* countdownTimer_ = nullptr;  // 4099

  std::u16string history_;  // the result lines, newest first (1095)
  bool fullModeOn_ = false;
  uint32_t progressRange_ = 0;
  unsigned animationStep_ = 0;
  DramTimeLeft timeLeft_{};
  // The speed of the adapter's port as the last walk found it (0 before any).
  uint8_t portSpeed_ = 0;
  bool subscribed_ = false;
};

}  // namespace zev::utility
