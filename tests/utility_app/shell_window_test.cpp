// The main window in-process: its frame as users and screen readers see it, page
// changes, the log window, quitting and the close request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ZEVUtility/app/about_dlg.h"
#include "ZEVUtility/app/lamp.h"
#include "ZEVUtility/app/dialog_layout.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/rules/utf16.h"
#include "ZEVUtility/core/instance_lock.h"
#include "device/chip/registers.h"
#include "tests/support/denied_usb_backend.h"
#include "tests/utility_app/utility_app_support.h"

namespace zev::utility::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Writes = std::vector<std::pair<uint16_t, uint32_t>>;

// Every way out of the program shows this text, and the quit tests compare the prompts against it.
constexpr char16_t kQuitQuestion[] = u"Do you really want to quit?";

// Only writes to the single address 0x9034 are kept, as (address, value) pairs in the order the
// trace recorded them.
Writes AudioMuteWrites(zev::testing::SimRig& sim) { return sim.trace().Writes(0x9034, 0x9034); }

TEST(MainWindow, FrameAsUsersAndScreenReadersSeeIt) {
  UtilityRig rig;
  rig.Start();
  CZEVUtilityDlg& window = rig.window();
  EXPECT_EQ(window.windowTitle(), "ZEV Utility v1.0.4");
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);

  // Sizes from dialog units of the window's font.
  const DialogUnits units = UnitsOf(window.font());
  // Each rectangle is given in dialog units and converted through the window's font, so the
  // expected pixels change with the font just as the layout does.
  EXPECT_EQ(window.logWindow()->geometry(), QRect(units.X(15), units.Y(371), units.X(451), units.Y(70)));
  EXPECT_EQ(window.clearLogsButton()->geometry(), QRect(units.X(483), units.Y(379), units.X(57), units.Y(17)));
  EXPECT_EQ(window.exitButton()->geometry(), QRect(units.X(483), units.Y(415), units.X(57), units.Y(17)));
  EXPECT_EQ(window.sheet()->pos(), QPoint(10, 5));
  EXPECT_EQ(window.sheet()->size(), window.sheet()->sizeHint());
  // The log window starts at dialog Y 371, so a sheet ending at or above Y 361 leaves a gap
  // between them.
  EXPECT_LE(window.sheet()->geometry().bottom(), units.Y(361)) << "the sheet sits above the log frame";

  // Ids and names.
  EXPECT_EQ(window.logWindow()->objectName(), "1000");
  EXPECT_EQ(window.clearLogsButton()->objectName(), "1079");
  EXPECT_EQ(window.exitButton()->objectName(), "2");
  EXPECT_TRUE(window.logWindow()->isReadOnly());
  EXPECT_EQ(window.logWindow()->accessibleName(), "Operation Logs");
  // Buttons, group boxes, tab widgets, pages and the log window must carry an accessible name,
  // except widgets Qt makes for itself: names starting with qt_, top-level widgets and children of
  // a tab bar.
  for (QWidget* control : window.findChildren<QWidget*>()) {
    const bool ours = qobject_cast<QAbstractButton*>(control) != nullptr || qobject_cast<QGroupBox*>(control) != nullptr ||
                      qobject_cast<QTabWidget*>(control) != nullptr || control == window.logWindow() ||
                      dynamic_cast<PropertyPage*>(control) != nullptr;
    const bool qtsOwn = control->objectName().startsWith("qt_") || control->parentWidget() == nullptr ||
                        control->parentWidget()->inherits("QTabBar");
    if (ours && !qtsOwn) {
      EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className() << " "
                                                         << control->objectName().toStdString();
    }
  }

  // The sheet: four pages in order; only the EEPROM page exists yet.
  CZEVPropSheet* sheet = window.sheet();
  ASSERT_EQ(sheet->count(), 4);
  const char* captions[] = {"EEPROM Operations", "Display Operations", "DRAM Operations", "Audio Operations"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sheet->tabText(i), captions[i]);
    EXPECT_EQ(sheet->page(i)->accessibleName(), captions[i]);
    // Pages are created lazily: only index 0, the EEPROM page, exists right after start.
    EXPECT_EQ(sheet->page(i)->created(), i == 0);
  }
  EXPECT_EQ(sheet->currentIndex(), 0);

  // The menu.
  const std::pair<MenuCommand, const char*> items[] = {
      {kMenuExit, "Exit"}, {kMenuOpenLogFile, "Open Log file"}, {kMenuAbout, "About"}};
  for (const auto& [command, caption] : items) {
    QAction* action = window.menuAction(command);
    ASSERT_NE(action, nullptr) << caption;
    EXPECT_EQ(action->text(), caption);
  }
  QStringList menus;
  for (QAction* menu : window.findChild<QMenuBar*>()->actions()) menus << menu->text();
  // These are the menu bar's top-level titles; the commands checked above sit inside them.
  EXPECT_EQ(menus, QStringList({"File", "Options", "Help"}));
}

TEST(MainWindow, LampsNameTheirColourForScreenReaders) {
  QWidget parent;
  // The lamp starts yellow, and only its description is checked for that colour; the loop below
  // checks both description and palette for the other four.
  Lamp lamp(LampColour::Yellow, &parent);
  EXPECT_EQ(lamp.accessibleDescription(), "yellow");
  const std::pair<LampColour, const char*> colours[] = {{LampColour::Green, "green"},
                                                        {LampColour::Red, "red"},
                                                        {LampColour::Blue, "blue"},
                                                        {LampColour::Cyan, "cyan"}};
  for (const auto& [colour, name] : colours) {
    lamp.SetColour(colour);
    EXPECT_EQ(lamp.accessibleDescription(), name);
    // The chained conditional maps each colour to its hex: green, red and blue are matched
    // explicitly, and cyan falls through to #00ffff.
    EXPECT_EQ(lamp.palette().color(QPalette::Window).name(),
              colour == LampColour::Green ? "#00ff00" : colour == LampColour::Red ? "#ff0000"
                                                  : colour == LampColour::Blue  ? "#0000ff"
                                                                                : "#00ffff");
  }
}

// Pages are made when first shown; every change writes the audio mute register:
// 0 for the Audio page, 2 for the others.
TEST(MainWindow, PageChangesCreatePagesAndWriteTheAudioMute) {
  UtilityRig rig;
  rig.Start();
  // The trace is cleared so that only writes caused by the page changes below are counted.
  rig.sim().ClearTrace();
  CZEVPropSheet* sheet = rig.window().sheet();
  // Five changes give five writes, one per change: Display 2, Audio 0, DRAM 2, EEPROM 2, Audio 0.
  const int order[] = {kDisplayPage, kAudioPage, kDramPage, kEepromPage, kAudioPage};
  for (int page : order) {
    sheet->setCurrentIndex(page);
    EXPECT_EQ(rig.shell().shared().ActivePage, static_cast<uint32_t>(page));
    EXPECT_TRUE(sheet->page(page)->created());
  }
  EXPECT_EQ(AudioMuteWrites(rig.sim()), (Writes{{0x9034, 2}, {0x9034, 0}, {0x9034, 2}, {0x9034, 2}, {0x9034, 0}}));
  EXPECT_TRUE(rig.Messages().empty());
}

TEST(MainWindow, WithoutAnAdapterPageChangesFailNothing) {
  // With no adapter at all, the page changes still update ActivePage, yet no message is shown and
  // the window stays open.
  UtilityRig rig(UtilityRig::Options{.adapters = 0});
  rig.Start();
  EXPECT_EQ(rig.shell().shared().DeviceState, kNoUsableDevice);
  for (int page : {kAudioPage, kDisplayPage, kDramPage}) rig.window().sheet()->setCurrentIndex(page);
  EXPECT_EQ(rig.shell().shared().ActivePage, static_cast<uint32_t>(kDramPage));
  EXPECT_TRUE(rig.Messages().empty());
  EXPECT_TRUE(rig.window().isVisible());
}

// Entries from any thread appear newest first; "Clear Logs" leaves one blank, in
// front of which the next entry goes.
TEST(MainWindow, LogWindowNewestFirstAndClearLogs) {
  UtilityRig rig;
  rig.Start();
  OperationLog& log = rig.shell().log();
  // Both entries come from a thread other than the user-interface thread; joining it before
  // reading ensures both have been posted.
  std::thread worker([&] {
    log.PostLogMessage(u"first\r\n", kLogEeprom);
    log.PostLogMessage(u"second\r\n", kLogDram);
  });
  worker.join();
  // The clock's first reading dated the log file.
  EXPECT_EQ(rig.LogText(3), "[DRAM] TIME STAMP[9:5:7:2]:second\n[EEPROM] TIME STAMP[9:5:7:1]:first\n");

  QTest::mouseClick(rig.window().clearLogsButton(), Qt::LeftButton);
  // Clearing leaves a single space, the blank that later entries are placed in front of.
  EXPECT_EQ(rig.window().logWindow()->toPlainText(), " ");
  log.PostLogMessage(u"after clearing", kLogAudio);
  QElapsedTimer waited;
  waited.start();
  while (rig.window().logWindow()->toPlainText() == " " && waited.elapsed() < 10000) QTest::qWait(5);
  // The trailing space is the blank left by clearing; the entry has no line break, so it shares
  // that line.
  EXPECT_EQ(rig.window().logWindow()->toPlainText(), "[AUDIO] TIME STAMP[9:5:7:3]:after clearing ");
}

TEST(MainWindow, ExitButtonFollowsTheLogWritersRequests) {
  UtilityRig rig;
  rig.Start();
  // A log entry is posted after the request and waited for, so the button is checked only once the
  // writer has got that far.
  rig.shell().log().PostExitButton(false);
  rig.shell().log().PostLogMessage(u"memory check running\r\n", kLogDram);
  rig.LogText(2);
  EXPECT_FALSE(rig.window().exitButton()->isEnabled());
  // File / Exit still asks while the button is off.
  rig.prompts.Answer(PromptAnswer::No);
  rig.window().menuAction(kMenuExit)->trigger();
  EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{kQuitQuestion});
  rig.shell().log().PostExitButton(true);
  rig.shell().log().PostLogMessage(u"done\r\n", kLogDram);
  rig.LogText(3);
  EXPECT_TRUE(rig.window().exitButton()->isEnabled());
}

// Every way out asks first; "No" keeps the program running.
TEST(MainWindow, QuitAsksAndNoKeepsRunning) {
  UtilityRig rig;
  rig.Start();
  CZEVUtilityDlg& window = rig.window();
  const std::vector<std::function<void()>> ways = {
      [&] { QTest::mouseClick(window.exitButton(), Qt::LeftButton); },
      [&] { QTest::keyClick(&window, Qt::Key_Escape); },
      [&] { window.close(); },
      [&] { window.menuAction(kMenuExit)->trigger(); },
  };
  // A "No" is queued before each way, so each of the four triggers one prompt and none of them
  // ends the program.
  for (const auto& way : ways) {
    rig.prompts.Answer(PromptAnswer::No);
    way();
  }
  ASSERT_EQ(rig.prompts.shown().size(), 4u);
  for (const ScriptedPrompts::Shown& shown : rig.prompts.shown()) {
    EXPECT_EQ(shown.text, kQuitQuestion);
    EXPECT_EQ(shown.icon, PromptIcon::Question);
    EXPECT_EQ(shown.buttons, PromptButtons::YesNo);
  }
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.exited());
}

// Counts writes to HW_CFG that have the HW_CFG_LRST bit set, each counted as one bring-up.
size_t BringUps(zev::testing::SimRig& sim) {
  size_t count = 0;
  for (const auto& [address, value] : sim.trace().Writes(HW_CFG, HW_CFG)) count += (value & HW_CFG_LRST) != 0;
  return count;
}

// "Yes": the bring-up runs once more, the connection is released, and of the default
// pictures only those this run wrote are deleted (a user's own stays).
TEST(MainWindow, YesRunsTheExitCleanUp) {
  UtilityRig rig;
  // This file exists before Start, so it is not among the pictures this run records as written,
  // and the exit clean-up leaves it in place.
  std::ofstream(rig.startFolder.File("Image_800x600.Bmp")) << "the user's own";
  rig.Start();
  UtilityShell& shell = rig.shell();
  std::string error;
  const std::vector<uint8_t> bmp = {'B', 'M'};
  // Each default picture is written with a two-byte stub; written() then lists the ones this run
  // created.
  for (const DefaultPicture& picture : kDefaultPictures) {
    shell.defaultPictures().WriteIfAbsent(shell.startFolder(), ToUtf8(picture.name), bmp, &error);
  }
  ASSERT_EQ(shell.defaultPictures().written().size(), 4u);
  // Clearing the trace here means BringUps counts only what the exit does.
  rig.sim().ClearTrace();
  ASSERT_EQ(rig.sim().backend.openTransports, 1);

  rig.prompts.Answer(PromptAnswer::Yes);
  QTest::mouseClick(rig.window().exitButton(), Qt::LeftButton);
  EXPECT_TRUE(rig.window().exited());
  EXPECT_FALSE(rig.window().isVisible());
  EXPECT_EQ(BringUps(rig.sim()), 1u);
  EXPECT_EQ(rig.sim().backend.openTransports, 0);
  // Afterwards the start folder holds only the user's picture and the log file; sorting the names
  // makes the comparison independent of directory order.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(rig.startFolder.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], "Image_800x600.Bmp");
  EXPECT_EQ(left[1], "ZEVToolLog_2011111.txt");
}

// The close request closes without asking, and a message box that is open at that
// moment (a real one) closes with it.
TEST(MainWindow, CloseRequestClosesWithoutAskingAndClosesAnOpenMessageBox) {
  // Real prompts are used, so the question appears as an actual QMessageBox that the close request
  // has to close.
  UtilityRig rig(UtilityRig::Options{.realPrompts = true});
  rig.Start();
  std::atomic<bool> boxSeen{false};
  QTimer poster;
  std::thread requester;
  // Every 5 ms the timer looks for the modal box; exchange lets only the first sighting post the
  // close request, and it does so from a new thread.
  QObject::connect(&poster, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || boxSeen.exchange(true)) return;
    EXPECT_EQ(box->windowTitle(), "ZEV Utility");
    requester = std::thread([&] { rig.shell().shared().PostCloseRequest(); });  // from another thread
  });
  poster.start(5);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // If the box is still open after 60 s, the watchdog closes it and records a failure, so the test
  // cannot hang.
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    ADD_FAILURE() << "a box stayed open";
  });
  watchdog.start(60000);
  // Message blocks in the box's own loop until the box closes; a box closed by the request returns
  // Cancel instead of Yes or No.
  const PromptAnswer answer = rig.shell().prompts().Message(u"A page's question", PromptIcon::Question,
                                                            PromptButtons::YesNo);
  // The requester is started inside Message's loop, so it can only be joined once Message has
  // returned.
  requester.join();
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(answer, PromptAnswer::Cancel);
  QElapsedTimer waited;
  waited.start();
  while (!rig.window().exited() && waited.elapsed() < 60000) QTest::qWait(5);
  EXPECT_TRUE(rig.window().exited());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no quit question was asked";
  EXPECT_EQ(rig.sim().backend.openTransports, 0);
}

TEST(MainWindow, CloseRequestWithScriptedPrompts) {
  UtilityRig rig;
  rig.Start();
  rig.shell().shared().PostCloseRequest();
  QElapsedTimer waited;
  waited.start();
  while (!rig.window().exited() && waited.elapsed() < 60000) QTest::qWait(5);
  EXPECT_TRUE(rig.window().exited());
  EXPECT_TRUE(rig.Messages().empty());
  // Scripted prompts show no box; they only count the close request they received.
  EXPECT_EQ(rig.prompts.closeRequests(), 1);
}

TEST(MainWindow, AnAdapterClosedToTheUserEndsTheWindowAfterItsInitialisation) {
  zev::testing::DeniedUsbBackend denied;
  // The denied backend refuses access to the adapter, which leads to the Administrator message.
  UtilityRig rig(UtilityRig::Options{.backend = &denied});
  rig.Start();
  EXPECT_EQ(rig.Messages(), std::vector<std::u16string>{u"Please Run application as 'Administrator'"});
  EXPECT_TRUE(rig.window().endRequested());
  // The end is requested, yet initialisation continues: the EEPROM page is created and file
  // logging is on until ExitNow runs.
  EXPECT_TRUE(rig.window().sheet()->page(kEepromPage)->created()) << "the initialisation went on";
  EXPECT_TRUE(rig.shell().log().fileLoggingOn());
  rig.window().ExitNow();
  EXPECT_TRUE(rig.window().exited());
  EXPECT_EQ(rig.shell().log().LogPath(), "");
}

// The current directory was removed and HOME leads nowhere: the program starts with
// bare names, cannot create its log file there and logs on screen only.
TEST(MainWindow, StartsWhereTheCurrentDirectoryIsGone) {
  UtilityRig rig;
  // The start folder is removed and HOME points nowhere before Start; HOME is restored right
  // after, so later tests see the real value.
  fs::remove_all(rig.startFolder.path());
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("HOME", "/nonexistent", 1);
  rig.Start();
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(rig.shell().startFolder(), "");
  EXPECT_FALSE(rig.shell().log().fileLoggingOn());
  rig.shell().log().PostLogMessage(u"on screen only\r\n", kLogEeprom);
  EXPECT_THAT(rig.LogText(2).toStdString(), HasSubstr("on screen only"));
  rig.prompts.Answer(PromptAnswer::Yes);
  rig.window().menuAction(kMenuExit)->trigger();
  EXPECT_TRUE(rig.window().exited());
}

TEST(MainWindow, OpenLogFileStartsTheEditorOnTheLogPath) {
  UtilityRig rig;
  rig.Start();
  const std::string script = rig.startFolder.File("editor.sh");
  const std::string seen = rig.startFolder.File("seen");
  // The script writes its first argument to a temporary file and then renames it, so the poll
  // below sees the file only once it is complete.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << seen << ".tmp\" && mv \"" << seen << ".tmp\" \""
                        << seen << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  setenv("VISUAL", script.c_str(), 1);
  rig.window().menuAction(kMenuOpenLogFile)->trigger();
  QElapsedTimer waited;
  waited.start();
  while (!fs::exists(seen) && waited.elapsed() < 10000) QTest::qWait(10);
  std::ifstream in(seen);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            rig.startFolder.File("ZEVToolLog_2011111.txt"));

  // An editor that cannot be started leads to a log entry instead of a prompt; VISUAL is unset
  // afterwards so it does not leak into later tests.
  setenv("VISUAL", "zev-no-such-editor", 1);
  rig.window().menuAction(kMenuOpenLogFile)->trigger();
  unsetenv("VISUAL");
  EXPECT_THAT(rig.LogText(2).toStdString(),
              HasSubstr("Cannot open the log file: 'zev-no-such-editor' cannot be started (No such file or directory)"));
}

TEST(MainWindow, AboutBox) {
  UtilityRig rig;
  rig.Start();
  bool checked = false;
  // Triggering About blocks in the dialog's modal loop, so the checks run from a zero-delay timer
  // inside that loop, and clicking OK ends it.
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About ZEVUtility");
    const DialogUnits units = UnitsOf(about->font());
    EXPECT_EQ(about->size(), QSize(units.X(220), units.Y(79)));
    QStringList texts;
    for (QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("ZEV Utility Version 1.0.4"));
    auto* ok = about->findChild<QPushButton*>("1");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    checked = true;
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  rig.window().menuAction(kMenuAbout)->trigger();
  // Being true shows that the timer callback ran while the dialog was open.
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace zev::utility::testing
