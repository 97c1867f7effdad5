#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "ZEVUtility/core/local_time.h"

namespace zev::utility {

// A log file of this size or more is full: the next entry goes to a new numbered file.
inline constexpr uint64_t kLogFileLimit = 1048576;

// "ZEVToolLog_%i%i%i.txt" from year, month and day without leading zeros, so
// 2011-11-01 and 2011-01-11 share ZEVToolLog_2011111.txt.
std::string LogFileName(const LocalTime& date);
// "ZEVToolLog_%i%i%i_%i.txt" with the number n.
std::string NumberedLogFileName(const LocalTime& date, unsigned n);

// The operation log's file: chosen at start in the start folder, appended to entry by
// entry as UTF-16LE without a byte-order mark, rolled over to a new numbered file when
// it has reached kLogFileLimit. A file that cannot be opened or created turns file
// logging off (for good when it happens at a rollover); the reporter says why. Names
// are opened without following symbolic links, and only regular files are used, so a
// link or a FIFO planted under the log's name is never written through or waited on.
// One thread uses it at a time, except path() and rolloverCounter(), which any thread
// may read.
class LogFile {
 public:
  using Reporter = std::function<void(const std::string& line)>;
  // The reporter gets one line per reason file logging stops or a write fails;
  // standard error when none is given.
  explicit LogFile(Reporter reporter = {});
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // The selection at start: the day's file in `folder` when it is not full, else the
  // first numbered file that is not full or does not exist yet (created).
  void Select(std::string_view folder, const LocalTime& today);
  // One entry: `head` then `text`, at the end of the file. A full file is first
  // replaced by the next numbered file of the date `now`, created in the folder
  // `folderNow` gives (asked only then).
  void Append(std::u16string_view head, std::u16string_view text, const LocalTime& now,
              const std::function<std::string()>& folderNow);
  void Close();

  bool on() const { return fd_ >= 0; }
  // The full path of the file in use; empty while file logging is off.
  std::string path() const;
  unsigned rolloverCounter() const { return counter_; }  // any thread

 private:
  void Use(int fd, const std::string& path, unsigned counter);
  void TurnOff(const std::string& path, int error);

  Reporter reporter_;
  int fd_ = -1;
  std::atomic<unsigned> counter_{0};
  bool writeFailureReported_ = false;
  mutable std::mutex pathLock_;
  std::string path_;
};

}  // namespace zev::utility
