/*
 * Builds and runs the main dialog. The constructor does the whole start-up in a fixed order: the
 * elevation check, the menu, the close-request hook, the fixed-size layout in dialog units, the
 * property sheet, the log view and log file, then centring. Every way out leads to ExitNow. Quit
 * asks first, while OnCloseRequest, posted from the shell's closeRequest, closes the other dialogs
 * and ends without asking. ExitNow runs only once, guarded by exiting_, and keeps the event loop
 * turning while the shell finishes its clean-up; exited_ then lets closeEvent accept the close.
 */
#include "ZEVUtility/app/zev_utility_dlg.h"

#include <QCloseEvent>
#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "ZEVUtility/app/about_dlg.h"
#include "ZEVUtility/app/app_icon.h"
#include "ZEVUtility/app/dialog_layout.h"

namespace zev::utility {
namespace {

// The exit clean-up waits in slices this long, with the event loop running in
// between, so the user-interface thread never stops for longer.
constexpr std::chrono::milliseconds kExitSlice{40};

QGroupBox* Frame(const QString& caption, QWidget* parent) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setAccessibleName(caption);
  return frame;
}

}  // namespace

CZEVUtilityDlg::CZEVUtilityDlg(UtilityShell& shell, QtUiThread& ui, QtLogView& logView)
    : shell_(shell), ui_(ui) {
  setWindowTitle(QStringLiteral("ZEV Utility v1.0.4"));
  setAccessibleName(windowTitle());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(AppIcon());

  // The check's result is only recorded here, and the window is still built in full either way.
  endRequested_ = shell_.ElevationCheck();
  BuildMenu();
  // Posting through ui_ makes OnCloseRequest run on the user-interface thread, whichever thread
  // raises the request.
  shell_.shared().closeRequest = [this] { ui_.Post([this] { OnCloseRequest(); }); };

  const DialogUnits units = UnitsOf(font());
  client_ = new QWidget(this);
  // The client area starts below the menu bar, so the fixed window size is 568 × 461 dialog units
  // plus the menu bar's height.
  client_->setGeometry(0, menuBar_->sizeHint().height(), units.X(568), units.Y(461));
  setFixedSize(client_->width(), client_->y() + client_->height());
  BuildControls(units);

  sheet_ = new CZEVPropSheet(shell_, client_);
  sheet_->setGeometry(QRect(QPoint(10, 5), sheet_->sizeHint()));

  logView.Attach(logWindow_, exitButton_);
  shell_.StartLog();

  if (QScreen* screen = this->screen(); screen != nullptr) {
    // Centres the window on its screen's available area; with no screen it stays where Qt placed
    // it.
    move(screen->availableGeometry().center() - rect().center());
  }
  // At this point only the EEPROM page is created, so it is the only page that hears this first
  // notice.
  sheet_->NotifyWindowRestored();
}

// Runs the exit clean-up if the window is destroyed without it; if it has already run, ExitNow
// returns at once.
CZEVUtilityDlg::~CZEVUtilityDlg() { ExitNow(); }

void CZEVUtilityDlg::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  struct Item {
    const char* menu;
    const char* caption;
    MenuCommand command;
    void (CZEVUtilityDlg::*handler)();
  };
  // Each item gets a menu of its own, and the action's object name is the command id as decimal
  // text, which menuAction looks up.
  static const Item kItems[] = {
      {"File", "Exit", kMenuExit, &CZEVUtilityDlg::Quit},
      {"Options", "Open Log file", kMenuOpenLogFile, nullptr},
      {"Help", "About", kMenuAbout, nullptr},
  };
  for (const Item& item : kItems) {
    QMenu* menu = menuBar_->addMenu(QString::fromLatin1(item.menu));
    menu->setAccessibleName(menu->title());
    QAction* action = menu->addAction(QString::fromLatin1(item.caption));
    action->setObjectName(QString::number(item.command));
    connect(action, &QAction::triggered, this, [this, command = item.command] {
      switch (command) {
        case kMenuExit:
          Quit();
          break;
        case kMenuOpenLogFile:
          shell_.OpenLogFile();
          break;
        case kMenuAbout:
          CAboutDlg(this).exec();
          break;
      }
    });
  }
}

void CZEVUtilityDlg::BuildControls(const DialogUnits& units) {
  Place(Frame(QStringLiteral("Operation Logs"), client_), units, 10, 361, 461, 85);
  logWindow_ = new LogWindow(client_);
  Place(logWindow_, units, 15, 371, 451, 70);
  Identify(logWindow_, 1000, QStringLiteral("Operation Logs"));

  Place(Frame(QStringLiteral("Control"), client_), units, 476, 361, 71, 84);
  clearLogsButton_ = new QPushButton(QStringLiteral("Clear Logs"), client_);
  Place(clearLogsButton_, units, 483, 379, 57, 17);
  Identify(clearLogsButton_, 1079, clearLogsButton_->text());
  connect(clearLogsButton_, &QPushButton::clicked, logWindow_, &LogWindow::ClearLogs);

  exitButton_ = new QPushButton(QStringLiteral("Exit"), client_);
  Place(exitButton_, units, 483, 415, 57, 17);
  Identify(exitButton_, 2, exitButton_->text());
  exitButton_->setAutoDefault(false);
  connect(exitButton_, &QPushButton::clicked, this, &CZEVUtilityDlg::Quit);
}

QAction* CZEVUtilityDlg::menuAction(MenuCommand command) const {
  // For example, kMenuExit looks for the action named "32773"; the result is null when no action
  // has that name.
  return menuBar_->findChild<QAction*>(QString::number(command));
}

void CZEVUtilityDlg::Quit() {
  // Once the exit has begun, further quit requests are ignored, including clicks handled during
  // the clean-up's event processing.
  if (exiting_) return;
  if (shell_.prompts().Message(u"Do you really want to quit?", PromptIcon::Question, PromptButtons::YesNo) ==
      PromptAnswer::Yes) {
    ExitNow();
  }
}

void CZEVUtilityDlg::OnCloseRequest() {
  if (exiting_) return;
  // Workers are told to stop before the dialogs close, so they wind down while the boxes are
  // closing.
  shell_.RequestStop();
  shell_.prompts().CloseOpenMessages();
  // Other dialogs of the program (the byte edit dialog, the About box) close too.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(window);
    // Rejecting each visible dialog ends its modal loop. This window is skipped because its own
    // reject would ask to quit.
    if (dialog != nullptr && dialog != this && dialog->isVisible()) dialog->reject();
  }
  // Ends from the event loop, after the closed boxes' own loops have returned.
  QTimer::singleShot(0, this, [this] { ExitNow(); });
}

void CZEVUtilityDlg::ExitNow() {
  if (exiting_) return;
  exiting_ = true;
  // Hiding the window first keeps the user from acting on it while events are processed below.
  hide();
  shell_.RequestStop();
  // ContinueExit gets 40 ms at a time and returns true once the clean-up is done. Between slices,
  // up to 40 ms of events are processed, so work posted to this thread still runs.
  while (!shell_.ContinueExit(kExitSlice)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(kExitSlice.count()));
  }
  // The user-interface hand-over is closed only after the shell's clean-up has finished.
  ui_.Close();
  exited_ = true;
  // Ends the dialog's exec with result 0 through the base class, so reject's confirmation is
  // bypassed.
  QDialog::done(0);
}

// Esc and any other reject go through the quit confirmation.
void CZEVUtilityDlg::reject() { Quit(); }

void CZEVUtilityDlg::closeEvent(QCloseEvent* event) {
  // After ExitNow the close is accepted. Before that, the close box is ignored and turned into
  // Quit's question.
  if (exited_) return event->accept();
  event->ignore();
  Quit();
}

void CZEVUtilityDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
  // The window counts as restored when it was minimised and no longer is, and as maximised only
  // when maximising is newly set. For example, going from minimised to normal gives restored =
  // true, while leaving the maximised state counts as neither.
  const bool restored = (before & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized);
  const bool maximised = !(before & Qt::WindowMaximized) && (windowState() & Qt::WindowMaximized);
  // sheet_ is checked because a state change can arrive before the constructor has built the
  // sheet.
  if ((restored || maximised) && sheet_ != nullptr) sheet_->NotifyWindowRestored();
}

}  // namespace zev::utility
