/*
 * Binds the device watch and production mode to the EEPROM page's widgets, reaching each control
 * through the page's lookup by numeric id. The constructor sends the serial box's clicks to the
 * production mode, installs StartProduction as the page's hook for operation 3 and starts the
 * watch on the shell's hotplug source. The watch and the mode then call back through the view
 * methods here. Those methods set labels, the lamp and the serial edits, stop the page's busy
 * timer and pass results on to the page's OperationDone. Every lookup dereferences its result, so
 * the page's controls must exist before this object is made.
 */
#include "ZEVUtility/app/eeprom_production.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "ZEVUtility/app/eeprom_operations.h"
#include "ZEVUtility/app/lamp.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/core/utility_shell.h"
#include "ZEVUtility/rules/eeprom_page_texts.h"
#include "ZEVUtility/rules/usb_port_text.h"

namespace zev::utility {

EepromProduction::EepromProduction(EEPROMOperations& page, UtilityShell& shell)
    : page_(page), shell_(shell), mode_(shell, *this, page.statusTextRecord()), watch_(shell, *this) {
  auto* box = page_.control<QCheckBox>(1024);
  // Only the user's click: the page's own unticking (setChecked) starts nothing.
  QObject::connect(box, &QCheckBox::clicked, box, [this](bool ticked) {
    if (ticked) {
      // Ticking passes the EEPROM size the page last measured, which is still 0 when no
      // measurement has happened yet.
      mode_.Tick(page_.knownEepromSize());
    } else {
      mode_.Untick();
    }
  });
  page_.startProduction = [this] { return StartProduction(); };
  // The watch starts only after the box handler and the page hook are in place, so any report it
  // gives finds them wired.
  watch_.Start(shell_.hotplug());
}

bool EepromProduction::StartProduction() {
  const std::u16string current = ToU16(page_.control<QLineEdit>(1021)->text());
  const std::u16string maximum = ToU16(page_.control<QLineEdit>(1022)->text());
  // toULongLong yields 0 for text that is not a number, and the mode receives that 0 as given.
  const uint64_t increment = page_.control<QComboBox>(1023)->currentText().toULongLong();
  // When the mode queues the run, production's own thread now has it. A refusal releases the busy
  // module here, because the page's caller does not. A cancellation is reported through the page's
  // usual operation-done path.
  switch (mode_.Start(current, maximum, increment)) {
    case ProductionMode::StartOutcome::kQueued:
      return true;
    case ProductionMode::StartOutcome::kRefused:
      shell_.shared().busyModule.Release();
      return false;
    case ProductionMode::StartOutcome::kCancelled:
      page_.OperationDone(OperationResult::kCancelled);
      return false;
  }
  // Reached only for a value outside the three outcomes, which then counts as not started.
  return false;
}

void EepromProduction::SetLabel(int id, std::u16string_view text) {
  auto* label = page_.control<QLabel>(id);
  label->setText(ToQString(text));
  // The accessible name copies the text just set, so screen readers announce the new value.
  label->setAccessibleName(label->text());
}

void EepromProduction::SetLamp(bool green) {
  page_.control<Lamp>(1011)->SetColour(green ? LampColour::Green : LampColour::Red);
}

// Finds the page's busy timer by its object name and stops it.
void EepromProduction::StopBusyTimer() { page_.findChild<QTimer*>(QStringLiteral("4097"))->stop(); }

std::u16string EepromProduction::PrependStatus(std::u16string_view text) {
  page_.statusTextRecord().Prepend(text);
  // Returns the whole record after the prepend, newest entry first.
  return page_.statusText();
}

std::u16string EepromProduction::DeviceTag() const { return page_.deviceTag(); }

void EepromProduction::ShowNoDevice(bool failed) {
  SetLabel(1020, kDeviceNameNotAnswering);
  SetLabel(1016, kApplicationNotReady);
  SetLamp(false);
  // Only a failed removal rewrites the last-operation label, using the status text for code 1.
  if (failed) SetLabel(1025, *LastOperationStatusText(1));
  SetLabel(1019, kDeviceIdNoDevice);
  // An empty topology produces the port text for an adapter that is not plugged in.
  SetLabel(1190, UsbPortStatusText(UsbTopology{}));  // the adapter has left its port
  StopBusyTimer();
}

void EepromProduction::ShowArrivedIdentity() { page_.OnDeviceArrived(); }

void EepromProduction::ShowReady() {
  SetLamp(true);
  SetLabel(1016, kApplicationReady);
}

void EepromProduction::ShowBringUpFailed() {
  SetLabel(1016, kApplicationNotReady);
  SetLamp(false);
  SetLabel(1025, *LastOperationStatusText(1));
  StopBusyTimer();
}

// The page measures the EEPROM in its arrival handling (ShowArrivedIdentity).
void EepromProduction::SetKnownEepromSize(uint32_t) {}

void EepromProduction::ProductionArrival() { mode_.OnArrival(); }

void EepromProduction::ShowSerialEdits(const std::u16string& current, const std::u16string& maximum, uint32_t limit) {
  // Both edits get the same limit, and a limit of 0 leaves their maximum lengths as they were.
  for (auto [id, text] : {std::pair{1021, &current}, std::pair{1022, &maximum}}) {
    auto* edit = page_.control<QLineEdit>(id);
    if (limit > 0) edit->setMaxLength(static_cast<int>(limit));
    edit->setText(ToQString(*text));
  }
}

void EepromProduction::ShowCurrentSerial(const std::u16string& current) {
  page_.control<QLineEdit>(1021)->setText(ToQString(current));
}

void EepromProduction::EnableSerialControls(bool enable) {
  // Enables or disables these six controls together, and each of them must exist on the page.
  for (int id : {1022, 1021, 1027, 1023, 1026, 1032}) page_.control<QWidget>(id)->setEnabled(enable);
}

void EepromProduction::UntickBox() { page_.control<QCheckBox>(1024)->setChecked(false); }

// The mode's raw code is cast without a check, so it must be one of OperationResult's values.
void EepromProduction::OperationDone(uint32_t result) { page_.OperationDone(static_cast<OperationResult>(result)); }

}  // namespace zev::utility
