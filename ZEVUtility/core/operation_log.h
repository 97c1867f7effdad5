#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "ZEVUtility/core/local_time.h"
#include "ZEVUtility/core/log_file.h"
#include "ZEVUtility/core/worker_thread.h"

namespace zev::utility {

// `LogModule`: the tag written in front of an entry. Each page logs with its own.
enum LogModule : uint8_t { kLogShell = 0, kLogEeprom = 1, kLogDisplay = 2, kLogDram = 3, kLogAudio = 4 };

// "  ", "[EEPROM] ", "[DISPLAY] ", "[DRAM] ", "[AUDIO] "; other numbers get the
// shell's two blanks.
std::u16string_view LogModuleTag(uint8_t module);
// "TIME STAMP[%i:%i:%i:%i]:" with hour, minute, second and millisecond.
std::u16string LogStamp(const LocalTime& time);

// The log window, as the log writer sees it. Both calls come on the log writer's
// thread and return once the window shows the change (or once `stop` was requested,
// returning false): the writer writes the file only after the window has the entry.
class LogView {
 public:
  virtual ~LogView() = default;
  // Puts `entry` (tag + stamp + text) on top of the window's text.
  virtual bool ShowEntry(std::u16string_view entry, std::stop_token stop) = 0;
  // The main window's "Exit" button.
  virtual bool EnableExit(bool enable, std::stop_token stop) = 0;
};

// The operation log: PostLogMessage from any thread queues an entry for the log
// writer thread, which shows it newest first in the window and appends it,
// time-stamped, to the log file (oldest first). Senders never wait.
class OperationLog {
 public:
  struct Options {
    LocalClock* clock = &SystemLocalClock();
    // The folder a rollover file is created in: the current directory at that moment.
    std::function<std::string()> currentFolder;
    LogFile::Reporter reporter;  // why file logging is off; standard error when empty
  };

  OperationLog(LogView& view, Options options);
  OperationLog(const OperationLog&) = delete;
  OperationLog& operator=(const OperationLog&) = delete;

  // Chooses the log file in the start folder; before Start(), so no entry is
  // handled without it.
  void SelectFile(std::string_view startFolder);
  // Starts the log writer. Entries posted earlier wait in the queue.
  void Start();

  // Queues one entry (command 0xA0). Never blocks; an entry that finds no memory is
  // dropped.
  void PostLogMessage(std::u16string text, uint8_t module);
  // Queues the Exit-button request (command 0xA2): enable or disable "Exit".
  void PostExitButton(bool enable);

  // The log writer, for the shell's stop at quit; entries still queued are lost.
  StoppableThread& writer() { return writer_; }
  // Closes the log file; after the writer has stopped.
  void CloseFile() { file_.Close(); }

  bool fileLoggingOn() const { return !LogPath().empty(); }
  // The file in use, empty while file logging is off. Any thread.
  std::string LogPath() const { return file_.path(); }
  // The number of the numbered file in use (0: the day's first). Any thread.
  unsigned rolloverCounter() const { return file_.rolloverCounter(); }

 private:
  enum class Command : uint8_t { Entry = 0xA0, ExitButton = 0xA2 };
  struct Request {
    Command command = Command::Entry;
    uint8_t module = kLogShell;  // Entry: the LogModule; ExitButton: 1 enable, 0 disable
    std::u16string text;
  };
  void Handle(Request& request, WorkerStop& stop);

  LogView& view_;
  Options options_;
  LogFile file_;
  WorkerThread<Request> writer_;
};

}  // namespace zev::utility
