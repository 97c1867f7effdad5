#pragma once

#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ZEVUtility/app/property_page.h"
#include "ZEVUtility/core/eeprom_worker_operations.h"
#include "ZEVUtility/core/status_text.h"
#include "ZEVUtility/core/worker_thread.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zev::utility {

class EepromProduction;
class Lamp;

// The EEPROM page (tab 0, dialog 130, 520 × 330 dialog units). It owns the
// utility's connection: its creation, together with the sheet, opens it, shows the
// adapter's identity and measures the EEPROM. "Start Operation" recovers a lost
// adapter, asks what the chosen operation needs asked, and hands the operation to
// the page's worker (`EepromWorkerThread`), which runs it with the device library
// and reports back (`OperationDone`); while it runs, the lamps blink and the busy line
// says not to unplug the cable.
class EEPROMOperations final : public PropertyPage {
 public:
  explicit EEPROMOperations(UtilityShell& shell);
  ~EEPROMOperations() override;

  // A control by its numeric id (null when there is none or it is not of type T).
  template <typename T>
  T* control(int id) const {
    return findChild<T*>(QString::number(id));
  }

  // `StatusText`, the operations' messages newest first.
  std::u16string statusText() const { return statusText_.Text(); }
  StatusText& statusTextRecord() { return statusText_; }
  const std::u16string& deviceTag() const { return deviceTag_; }
  uint32_t knownEepromSize() const { return knownEepromSize_; }

  // For the device watch, on the user-interface thread: the adapter has arrived (the
  // connection is open again): its identity with the arrival's note, and the EEPROM
  // measured anew.
  void OnDeviceArrived();

  // Production programming takes over operation 3 while "Auto Increment Serial
  // Number" is ticked: it runs its checks and starts its own thread, true when it
  // did (it releases BusyModule itself when it refuses). Unset: operation 3 runs as
  // the plain file write.
  std::function<bool()> startProduction;
  // Production programming's answers to DialogRequest code 3 while the box is ticked.
  std::function<std::optional<std::u16string>()> productionImageFile;

  // The page's part of "Operation done", for whichever thread ran the operation.
  void OperationDone(OperationResult result);

 protected:
  void Create() override;

 private:
  enum class IdentityMoment { kCreation, kStartOperation, kArrival };
  struct RunCommand {
    const uint8_t* tag = nullptr;  // must point to kCommandTag
    uint32_t operation = 0;
    EepromOperationSettings settings;
  };
  class WorkerHost;

  void BuildControls();
  void SelectOperation();
  int CheckedOperation() const;
  void StartOperation();
  bool RecoverDevice();
  void ShowNoDevice(std::u16string_view nameLabel, std::u16string_view idLabel);
  void ShowIdentity(IdentityMoment moment);
  // The USB port the adapter is plugged into, so a production line sees which socket it programs.
  void ShowPort();
  void ShowBusy();
  void TimerTick();
  void Browse();
  void UpdateSerialControls();
  void SetText(QLabel* label, std::u16string_view text);
  void SetApplicationReady(bool ready);
  void SetLastOperation(OperationResult result);
  void RunOnWorker(RunCommand& command, WorkerStop& stop);
  std::optional<ByteEntry> ByteEditRequest();
  std::optional<std::u16string> ImageFileRequest();

  static constexpr uint8_t kCommandTag = 0xA5;
  const uint8_t tag_ = kCommandTag;
  StatusText statusText_;
  std::u16string deviceTag_;
  std::atomic<uint32_t> knownEepromSize_{0};
  std::u16string targetFolder_;
  bool busy_ = false;
  uint32_t busyTick_ = 0;
  bool blinkBlue_ = false;
  std::unique_ptr<WorkerThread<RunCommand>> worker_;
  // The device watch and production programming (eeprom_production.h).
  std::unique_ptr<EepromProduction> production_;
  QTimer* timer4097_ = nullptr;

  QRadioButton* operations_[kEepromOperationCount] = {};
  QPushButton* start_ = nullptr;
  Lamp* applicationLamp_ = nullptr;
  QLabel* applicationStatus_ = nullptr;
  QLabel* deviceId_ = nullptr;
  QLabel* deviceName_ = nullptr;
  QLabel* port_ = nullptr;
  Lamp* operationLamp_ = nullptr;
  QLabel* lastOperation_ = nullptr;
  QLabel* description_ = nullptr;
  QGroupBox* supplementGroup_ = nullptr;
  QLabel* supplement_ = nullptr;
  QLineEdit* targetFileName_ = nullptr;
  QPushButton* browse_ = nullptr;
  QCheckBox* autoIncrement_ = nullptr;
  QLineEdit* currentSerial_ = nullptr;
  QLineEdit* maximumSerial_ = nullptr;
  QComboBox* increment_ = nullptr;
  QLabel* busyLine_ = nullptr;
  std::vector<QWidget*> targetFileControls_;
  std::vector<QWidget*> serialControls_;   // shown for operation 3
  std::vector<QWidget*> serialEditables_;  // enabled while the box is ticked
};

}  // namespace zev::utility
