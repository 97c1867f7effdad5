#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "ZEVUtility/core/operation_log.h"
#include "ZEVUtility/core/ui_thread.h"

namespace zev::utility {

// The main window's log window (control 1000): read-only, newest entry on top. An
// entry is inserted in front of the text, so showing one costs the entry, not the
// whole log; undo is off, so the document holds the text once.
class LogWindow final : public QPlainTextEdit {
 public:
  explicit LogWindow(QWidget* parent);
  void InsertAtTop(const QString& entry);
  // "Clear Logs": the text becomes one blank.
  void ClearLogs();
};

// The log writer's view of the main window: each change is handed to the
// user-interface thread and waited for (a stop request ends the wait).
class QtLogView final : public LogView {
 public:
  explicit QtLogView(UiThread& ui) : ui_(ui) {}
  // The window's controls, attached once they exist (before the log writer starts).
  void Attach(LogWindow* window, QPushButton* exitButton);

  bool ShowEntry(std::u16string_view entry, std::stop_token stop) override;
  bool EnableExit(bool enable, std::stop_token stop) override;

 private:
  UiThread& ui_;
  QPointer<LogWindow> window_;
  QPointer<QPushButton> exitButton_;
};

}  // namespace zev::utility
