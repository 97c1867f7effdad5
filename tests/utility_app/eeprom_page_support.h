#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "ZEVUtility/app/eeprom_operations.h"
#include "ZEVUtility/app/lamp.h"
#include "tests/utility_app/utility_app_support.h"

// The EEPROM page in the tests: its controls by id and waiting for it.
namespace zev::utility::testing {

inline EEPROMOperations& Page(UtilityRig& rig) { return *rig.window().sheet()->eepromPage(); }
inline QString Text(UtilityRig& rig, int id) { return Page(rig).control<QLabel>(id)->text(); }
inline LampColour LampOf(UtilityRig& rig, int id) { return Page(rig).control<Lamp>(id)->colour(); }

// Runs the event loop until `done` or a minute has passed.
inline bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// Selects operation `index` and clicks "Start Operation"; returns once the page is
// idle again (at once when the start was refused or cancelled).
inline void StartAndWait(UtilityRig& rig) {
  QPushButton* start = Page(rig).control<QPushButton>(1008);
  QTest::mouseClick(start, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return start->isEnabled() && rig.shell().shared().busyModule.Read() == kBusyNone; }));
}

}  // namespace zev::utility::testing
