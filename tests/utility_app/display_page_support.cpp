/*
 * Implements DisplayPageRig's helpers that read and drive the Display page's controls by id, plus
 * the screenshot role. Text picks the reader by widget type, LogContaining polls the log window
 * while running Qt events, and the selection helpers search a list's entries. Every helper except
 * RunDisplayScreenshotRole needs Open to have set page.
 */
#include "tests/utility_app/display_page_support.h"

#include <QCoreApplication>
#include <cstdio>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QRegularExpression>

namespace zev::utility::testing {

QString DisplayPageRig::Text(int id) const {
  QWidget* widget = page->control(id);
  // Tried in turn: label, line edit, then the EDID text box; any other widget records a failure
  // and returns an empty string.
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text();
  if (auto* edid = qobject_cast<QPlainTextEdit*>(widget)) return edid->toPlainText();
  ADD_FAILURE() << "no text control " << id;
  return {};
}

::testing::AssertionResult DisplayPageRig::LogContaining(const std::string& text) {
  QElapsedTimer waited;
  waited.start();
  const QString wanted = QString::fromStdString(text);
  // Events are processed for up to 10 ms each pass so that text posted by the log's thread reaches
  // the window; after 20 s the failure shows the whole log.
  while (!rig.window().logWindow()->toPlainText().contains(wanted)) {
    if (waited.elapsed() > 20000) {
      return ::testing::AssertionFailure() << "the log shows no \"" << text << "\" but:\n"
                                           << rig.window().logWindow()->toPlainText().toStdString();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return ::testing::AssertionSuccess();
}

QStringList DisplayPageRig::Entries(int list) const {
  QStringList entries;
  for (int i = 0; i < List(list)->count(); ++i) entries << List(list)->itemText(i);
  return entries;
}

void DisplayPageRig::SelectTiming(uint32_t width, uint32_t height, uint32_t refresh) {
  const QString prefix = ToQString(TimingEntryPrefix(TimingMode{width, height, refresh}));
  const QStringList entries = Entries(kTimingList);
  for (int i = 0; i < entries.size(); ++i) {
    // The prefix is followed by the entry's kind, never by a further digit.
    if (entries[i].startsWith(prefix) && !entries[i].mid(prefix.size(), 1).contains(QRegularExpression("[0-9]"))) {
      List(kTimingList)->setCurrentIndex(i);
      return;
    }
  }
  // The failure lists every entry, joined by " | ".
  ADD_FAILURE() << "no timing " << prefix.toStdString() << " in " << entries.join(" | ").toStdString();
}

void DisplayPageRig::SelectPicture(const QString& entry) {
  const int index = List(kPictureList)->findText(entry);
  // A missing entry still reaches setCurrentIndex with -1, which leaves the list with no
  // selection.
  if (index < 0) ADD_FAILURE() << "no picture " << entry.toStdString();
  List(kPictureList)->setCurrentIndex(index);
}

void DisplayPageRig::SetRectangle(const QString& x, const QString& y, const QString& width, const QString& height) {
  Box(kXBox)->setText(x);
  Box(kYBox)->setText(y);
  Box(kWidthBox)->setText(width);
  Box(kHeightBox)->setText(height);
}

int RunDisplayScreenshotRole(const char* pngPath) {
  DisplayPageRig d;
  d.Open();
  d.Click(kStartOperation);
  // One second lets the drawing and the preview finish before the window is grabbed.
  DisplayPageRig::Settle(1000);
  const QPixmap shot = d.rig.window().screen()->grabWindow(d.rig.window().winId());
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(pngPath), "PNG")) {
    std::fprintf(stderr, "cannot grab the window into %s\n", pngPath);
    return 1;
  }
  // Returns 0 only when the PNG was written and no message box was shown; otherwise it returns 1.
  return d.rig.Messages().empty() ? 0 : 1;
}

}  // namespace zev::utility::testing
