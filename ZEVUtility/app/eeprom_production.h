#pragma once

#include <QObject>

#include "ZEVUtility/core/device_watch.h"
#include "ZEVUtility/core/production_mode.h"

namespace zev::utility {

class EEPROMOperations;
class UtilityShell;

// The EEPROM page's device watch and production programming on its windows: the
// labels, lamps and status text on an adapter's arrival and removal, the box "Auto
// Increment Serial Number" with its edits, and operation 3 handed to production
// while the box is ticked. Made at the end of the page's creation.
class EepromProduction final : public DeviceWatchPage, public ProductionView {
 public:
  EepromProduction(EEPROMOperations& page, UtilityShell& shell);

  ProductionMode& mode() { return mode_; }
  DeviceWatch& watch() { return watch_; }

  // DeviceWatchPage.
  std::u16string PrependStatus(std::u16string_view text) override;
  std::u16string DeviceTag() const override;
  void ShowNoDevice(bool failed) override;
  void ShowArrivedIdentity() override;
  void ShowReady() override;
  void ShowBringUpFailed() override;
  void SetKnownEepromSize(uint32_t size) override;
  void ProductionArrival() override;

  // ProductionView.
  void ShowSerialEdits(const std::u16string& current, const std::u16string& maximum, uint32_t limit) override;
  void ShowCurrentSerial(const std::u16string& current) override;
  void EnableSerialControls(bool enable) override;
  void UntickBox() override;
  void StatusTextChanged() override {}  // the page shows no status box; the log shows the texts
  void OperationDone(uint32_t result) override;

 private:
  bool StartProduction();
  void SetLabel(int id, std::u16string_view text);
  void SetLamp(bool green);
  void StopBusyTimer();

  EEPROMOperations& page_;
  UtilityShell& shell_;
  ProductionMode mode_;
  DeviceWatch watch_;
};

}  // namespace zev::utility
