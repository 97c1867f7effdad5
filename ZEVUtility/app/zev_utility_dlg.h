#pragma once

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>

#include "ZEVUtility/app/log_window.h"
#include "ZEVUtility/app/qt_ui_thread.h"
#include "ZEVUtility/app/zev_prop_sheet.h"
#include "ZEVUtility/core/utility_shell.h"

namespace zev::utility {

// Menu command ids.
enum MenuCommand { kMenuAbout = 32771, kMenuOpenLogFile = 32772, kMenuExit = 32773 };

// The main window (dialog 102, "ZEV Utility v1.0.4", 568 × 461 dialog units): the
// property sheet, the operation log window, "Clear Logs", "Exit" and the menu. The
// constructor runs the initialisation: elevation check, menu, close-request target,
// sheet (and with it the EEPROM page and the connection), log writer and log file,
// then the restore notice to the pages.
class CZEVUtilityDlg final : public QDialog {
 public:
  CZEVUtilityDlg(UtilityShell& shell, QtUiThread& ui, QtLogView& logView);
  ~CZEVUtilityDlg() override;

  // The elevation check found the adapter closed to this user: the window is to
  // end without running (ExitNow()).
  bool endRequested() const { return endRequested_; }

  CZEVPropSheet* sheet() const { return sheet_; }
  LogWindow* logWindow() const { return logWindow_; }
  QPushButton* exitButton() const { return exitButton_; }
  QPushButton* clearLogsButton() const { return clearLogsButton_; }
  QAction* menuAction(MenuCommand command) const;

  // Quit with confirmation ("Exit", Esc, the close box, File / Exit).
  void Quit();
  // `CloseRequest`: closes the open message boxes and dialogs, then ends without
  // asking.
  void OnCloseRequest();
  // Stops the workers and runs the exit clean-up, keeping the event loop going
  // between its steps, then ends the window with result 0. Runs once.
  void ExitNow();
  bool exited() const { return exited_; }

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls(const DialogUnits& units);
  void BuildMenu();

  UtilityShell& shell_;
  QtUiThread& ui_;
  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  CZEVPropSheet* sheet_ = nullptr;
  LogWindow* logWindow_ = nullptr;
  QPushButton* clearLogsButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
  bool endRequested_ = false;
  bool exiting_ = false;
  bool exited_ = false;
};

}  // namespace zev::utility
