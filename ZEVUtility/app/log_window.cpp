/*
 * Implements the log window as a read-only text edit that grows at the top, plus the log writer's
 * view that reaches it only through the user-interface thread. Each view call wraps its change in
 * a job, passes it to RunAndWait and returns that call's result. Because the fields are QPointer,
 * a destroyed window or button makes the job do nothing.
 */
#include "ZEVUtility/app/log_window.h"

#include <QTextCursor>

#include "ZEVUtility/app/qt_text.h"

namespace zev::utility {

LogWindow::LogWindow(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void LogWindow::InsertAtTop(const QString& entry) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::Start);
  cursor.insertText(entry);
}

void LogWindow::ClearLogs() { setPlainText(QStringLiteral(" ")); }

void QtLogView::Attach(LogWindow* window, QPushButton* exitButton) {
  window_ = window;
  exitButton_ = exitButton;
}

bool QtLogView::ShowEntry(std::u16string_view entry, std::stop_token stop) {
  return ui_.RunAndWait(
      [this, text = std::u16string(entry)] {
        if (window_ != nullptr) window_->InsertAtTop(ToQString(text));
      },
      std::move(stop));
}

bool QtLogView::EnableExit(bool enable, std::stop_token stop) {
  return ui_.RunAndWait(
      [this, enable] {
        if (exitButton_ != nullptr) exitButton_->setEnabled(enable);
      },
      std::move(stop));
}

}  // namespace zev::utility
