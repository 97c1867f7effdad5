/*
 * Checks the operation log that sits between senders, a writer thread, a window and the log file.
 * Messages and exit-button requests are posted from the test thread, and each entry gets a module
 * tag and a time stamp from the injected clock. The writer hands each entry to the view first and
 * then writes it to the file selected earlier. FixedClock makes every stamp predictable,
 * RecordingView records what reaches the window and can block the writer, and LogRig wires both, a
 * temporary folder and a report sink into one OperationLog.
 */
#include "ZEVUtility/core/operation_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "ZEVUtility/rules/utf16.h"
#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

using namespace std::chrono_literals;

// Each call returns the stored time and then advances it by one millisecond, so consecutive
// readings differ and their order shows in the stamps. The mutex keeps readings consistent when
// more than one thread asks.
class FixedClock final : public LocalClock {
 public:
  LocalTime Now() override {
    std::lock_guard lock(lock_);
    LocalTime now = time_;
    time_.millisecond += 1;
    return now;
  }
  void Set(LocalTime time) {
    std::lock_guard lock(lock_);
    time_ = time;
  }

 private:
  std::mutex lock_;
  LocalTime time_{2011, 11, 1, 9, 5, 7, 30};
};

// The window side: records what it is shown; can hold the writer inside a hand-over
// until released, as a user-interface thread that is busy elsewhere would.
class RecordingView final : public LogView {
 public:
  // Records and announces the entry, then blocks while held. The stop-aware wait returns false
  // only when a stop ends it while still held; the held-view test shows that such an entry never
  // reaches the file.
  bool ShowEntry(std::u16string_view entry, std::stop_token stop) override {
    std::unique_lock lock(lock_);
    entries_.emplace_back(entry);
    changed_.notify_all();
    return changed_.wait(lock, stop, [this] { return !held_; });
  }
  // Ignores the stop token and never blocks, so exit-button requests are recorded in the order
  // they arrive.
  bool EnableExit(bool enable, std::stop_token) override {
    std::lock_guard lock(lock_);
    exitStates_.push_back(enable);
    changed_.notify_all();
    return true;
  }
  void Hold(bool held) {
    std::lock_guard lock(lock_);
    held_ = held;
    changed_.notify_all();
  }
  // Waits up to ten seconds and returns false on timeout, so a missing entry fails an ASSERT
  // instead of hanging the test.
  bool WaitForEntries(size_t count) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, 10s, [&] { return entries_.size() >= count; });
  }
  bool WaitForExitStates(size_t count) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, 10s, [&] { return exitStates_.size() >= count; });
  }
  std::vector<std::u16string> entries() {
    std::lock_guard lock(lock_);
    return entries_;
  }
  std::vector<bool> exitStates() {
    std::lock_guard lock(lock_);
    return exitStates_;
  }

 private:
  std::mutex lock_;
  std::condition_variable_any changed_;
  std::vector<std::u16string> entries_;
  std::vector<bool> exitStates_;
  bool held_ = false;
};

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads byte pairs low byte first; a trailing odd byte is dropped.
std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  }
  return text;
}

// log is declared last, so the clock, view, folder and reports it refers to are built before it
// and outlive it.
struct LogRig {
  testing::TempDir dir;
  FixedClock clock;
  RecordingView view;
  std::vector<std::string> reports;
  // The folder source always names the temporary folder, and every report line is kept in reports.
  OperationLog log{view, OperationLog::Options{&clock, [this] { return dir.path().string(); },
                                               [this](const std::string& line) { reports.push_back(line); }}};
};

TEST(OperationLog, TagsAndStamps) {
  const std::pair<uint8_t, std::u16string_view> tags[] = {
      {kLogShell, u"  "},       {kLogEeprom, u"[EEPROM] "}, {kLogDisplay, u"[DISPLAY] "},
      {kLogDram, u"[DRAM] "},   {kLogAudio, u"[AUDIO] "},   {5, u"  "},
  };
  // Module 5 has no tag of its own and falls back to the shell's two spaces.
  for (const auto& [module, tag] : tags) EXPECT_EQ(LogModuleTag(module), tag) << int(module);
  // Stamp fields have no leading zeros: 0:5:9:7, not 00:05:09:007.
  EXPECT_EQ(LogStamp(LocalTime{2011, 1, 2, 0, 5, 9, 7}), u"TIME STAMP[0:5:9:7]:");
  EXPECT_EQ(LogStamp(LocalTime{2011, 1, 2, 23, 59, 59, 999}), u"TIME STAMP[23:59:59:999]:");
}

TEST(OperationLog, EntriesGoToTheWindowThenTheFile) {
  LogRig rig;
  rig.log.SelectFile(rig.dir.path().string());  // the clock's first reading dates the file
  // Posted before Start, so they wait in the queue. The clock's readings after the file's :30 give
  // the stamps :31, :32 and :33 in posting order.
  rig.log.PostLogMessage(u"Device VID_1209&& PID_0002 is connected \r\n", kLogEeprom);
  rig.log.PostLogMessage(u"Monitor not Found..\r\n", kLogDisplay);
  rig.log.PostLogMessage(u"no line end", kLogShell);
  rig.log.Start();
  ASSERT_TRUE(rig.view.WaitForEntries(3));
  EXPECT_EQ(rig.view.entries(),
            (std::vector<std::u16string>{u"[EEPROM] TIME STAMP[9:5:7:31]:Device VID_1209&& PID_0002 is connected \r\n",
                                         u"[DISPLAY] TIME STAMP[9:5:7:32]:Monitor not Found..\r\n",
                                         u"  TIME STAMP[9:5:7:33]:no line end"}));
  // The writer is stopped and awaited before the file is read, so the read happens only after the
  // writer is done with it.
  rig.log.writer().RequestStop();
  ASSERT_TRUE(rig.log.writer().WaitStopped(10s));
  EXPECT_EQ(rig.log.LogPath(), rig.dir.File("ZEVToolLog_2011111.txt"));
  // In the file, a line break comes before and after the tag and stamp, while the window gets tag,
  // stamp and text as one string.
  EXPECT_EQ(FromUtf16Le(Content(rig.log.LogPath())),
            u"\r\n[EEPROM] TIME STAMP[9:5:7:31]:\r\nDevice VID_1209&& PID_0002 is connected \r\n"
            u"\r\n[DISPLAY] TIME STAMP[9:5:7:32]:\r\nMonitor not Found..\r\n"
            u"\r\n  TIME STAMP[9:5:7:33]:\r\nno line end");
}

TEST(OperationLog, ExitButtonRequestsKeepTheirOrderAmongEntries) {
  LogRig rig;
  rig.log.Start();
  // The exit requests travel through the same queue as the entry, and the view sees false before
  // true.
  rig.log.PostExitButton(false);
  rig.log.PostLogMessage(u"check", kLogDram);
  rig.log.PostExitButton(true);
  ASSERT_TRUE(rig.view.WaitForExitStates(2));
  EXPECT_EQ(rig.view.exitStates(), (std::vector<bool>{false, true}));
  EXPECT_EQ(rig.view.entries().size(), 1u);
}

TEST(OperationLog, WithoutAFileTheWindowStillGetsEveryEntry) {
  LogRig rig;
  testing::TempDir other;
  // A plain file given as the folder makes selection fail: file logging is off, the path is empty
  // and one report is made.
  std::ofstream(other.File("not-a-folder")).put('x');
  rig.log.SelectFile(other.File("not-a-folder"));
  EXPECT_FALSE(rig.log.fileLoggingOn());
  EXPECT_EQ(rig.log.LogPath(), "");
  ASSERT_EQ(rig.reports.size(), 1u);
  rig.log.Start();
  // The window still receives the entry even though there is no file.
  rig.log.PostLogMessage(u"shown anyway", kLogAudio);
  ASSERT_TRUE(rig.view.WaitForEntries(1));
}

// Senders never wait for the writer, however long the window side takes; a stop
// ends the writer's wait inside a hand-over at once, and what was still queued is
// dropped.
TEST(OperationLog, SendersNeverWaitAndAStopEndsTheWriterAtOnce) {
  LogRig rig;
  rig.log.SelectFile(rig.dir.path().string());
  // Holding before Start makes the writer block inside the first hand-over.
  rig.view.Hold(true);
  rig.log.Start();
  rig.log.PostLogMessage(u"in hand", kLogShell);
  ASSERT_TRUE(rig.view.WaitForEntries(1));
  for (int i = 0; i < 5000; ++i) rig.log.PostLogMessage(u"queued", kLogShell);  // returns although nothing moves
  rig.log.writer().RequestStop();
  // The stop ends the held wait at once, well within the ten-second limit.
  ASSERT_TRUE(rig.log.writer().WaitStopped(10s));
  EXPECT_EQ(rig.view.entries().size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(rig.log.LogPath()), 0u) << "the entry in hand never reached the file";
  rig.log.PostLogMessage(u"after the stop", kLogShell);  // dropped, harmless
}

}  // namespace
}  // namespace zev::utility
