#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>

#include "ZEVUtility/app/edid_operations.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/rules/edid_timing_list.h"
#include "tests/utility_app/utility_app_support.h"

// Qt's texts as gtest prints them in a failure.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << "{\"" << list.join("\", \"").toStdString() << "\"}";
}

namespace zev::utility::testing {

// The program with its Display page shown, and the page's controls by id.
class DisplayPageRig {
 public:
  explicit DisplayPageRig(UtilityRig::Options options = {}) : rig(options) {}

  // Starts the program (if not yet) and shows the Display page; its first preview is drawn.
  void Open() {
    if (!rig.started()) rig.Start();
    rig.window().sheet()->setCurrentIndex(kDisplayPage);
    page = rig.window().sheet()->displayPage();
    // The first preview comes with a 10 ms timer (an inert page draws none).
    WaitUntil([this] { return !page->preview()->image().isNull() || !page->core()->ready(); });
  }
  // Lets the page's 10 ms timers and the worker's hand-overs run.
  static void Settle(int ms = 40) { QTest::qWait(ms); }
  // Runs the event loop until `done` holds (true) or 10 s have passed (false).
  static bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
      if (waited.elapsed() > 10000) return false;
      QTest::qWait(5);
    }
    return true;
  }

  template <typename Widget>
  Widget* Get(int id) const {
    auto* widget = qobject_cast<Widget*>(page->control(id));
    if (widget == nullptr) ADD_FAILURE() << "no control " << id;
    return widget;
  }
  QComboBox* List(int id) const { return Get<QComboBox>(id); }
  QLineEdit* Box(int id) const { return Get<QLineEdit>(id); }
  QCheckBox* Check(int id) const { return Get<QCheckBox>(id); }
  QString Text(int id) const;  // a label's, a box's or the EDID box's text
  QStringList Entries(int list) const;
  bool Enabled(int id) const { return page->control(id)->isEnabled(); }
  QString LampColour(int lamp) const { return page->control(lamp)->accessibleDescription(); }

  // Success once the log window shows `text` (line breaks as "\n"); waits up to 20 s.
  ::testing::AssertionResult LogContaining(const std::string& text);

  void Click(int button) { QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton); }
  void Tick(int checkBox) { QTest::mouseClick(Check(checkBox), Qt::LeftButton, {}, QPoint(4, Check(checkBox)->height() / 2)); }
  // Selects the timing entry of that mode (fails when the list has none).
  void SelectTiming(uint32_t width, uint32_t height, uint32_t refresh);
  void SelectPicture(const QString& entry);
  void SetRectangle(const QString& x, const QString& y, const QString& width, const QString& height);

  UtilityRig rig;
  EDIDOperations* page = nullptr;
};

// The environment variable that makes the test program take the Display page's
// screenshot instead of running the tests (value: the PNG file to write): the program
// in-process on the platform Qt was given (xcb under Xvfb), the page shown with the
// monitor's preferred picture drawn, the main window grabbed from the screen.
inline constexpr char kDisplayScreenshotRole[] = "ZEV_TEST_DISPLAY_SCREENSHOT";
int RunDisplayScreenshotRole(const char* pngPath);

}  // namespace zev::utility::testing
