/*
 * Picks, writes and rolls over the daily log file. Select runs once at start and picks the day's
 * file or the first numbered file that is not full. Append measures the file before each entry,
 * moves to the next numbered file when the limit is reached, and writes the entry as UTF-16LE. Use
 * and TurnOff are the only two ends of every selection, and fd_ below zero means file logging is
 * off. The path sits behind a mutex so other threads can read it, and the counter is atomic.
 */
#include "ZEVUtility/core/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ZEVUtility/core/start_folder.h"

namespace zev::utility {
namespace {

constexpr char kLogBaseName[] = "ZEVToolLog";

// Non-blocking, so a FIFO under the log's name fails at once instead of waiting for a
// reader; never through a symbolic link.
constexpr int kOpenFlags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// A regular file opened with `flags`, or -1 with the reason in `error`.
int OpenRegular(const std::string& path, int flags, int* error) {
  // The 0666 mode only matters when O_CREAT is set, and the process umask still applies to it.
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat info {};
  // The check uses fstat on the open descriptor, so it tests the very file that was opened, not a
  // name that could since point elsewhere. EINVAL here marks "not a regular file" for Reason.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    *error = EINVAL;
    return -1;
  }
  return fd;
}

// Opens an existing file; -1 when there is none or it cannot be used.
int OpenExisting(const std::string& path, int* error) { return OpenRegular(path, kOpenFlags, error); }
// Creates the file, emptying one of that name.
int Create(const std::string& path, int* error) { return OpenRegular(path, kOpenFlags | O_CREAT | O_TRUNC, error); }

uint64_t SizeOf(int fd) {
  struct stat info {};
  // If fstat fails the size reads as 0, so the file counts as not full.
  return fstat(fd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

std::string Reason(int error) {
  if (error == ELOOP) return " is a symbolic link (not followed)";
  if (error == EINVAL) return " is not a regular file";
  return std::string(": ") + std::strerror(error);
}

void AppendUtf16Le(std::string& bytes, std::u16string_view text) {
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    // The low byte comes first, so u'A' (0x0041) becomes the bytes 0x41 0x00.
    bytes += static_cast<char>(c >> 8);
  }
}

bool WriteAll(int fd, const std::string& bytes, int* error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string LogFileName(const LocalTime& date) {
  char name[64];
  // No zero padding: year 2011, month 12, day 3 gives "ZEVToolLog_2011123.txt".
  std::snprintf(name, sizeof name, "%s_%i%i%i.txt", kLogBaseName, date.year, date.month, date.day);
  return name;
}

std::string NumberedLogFileName(const LocalTime& date, unsigned n) {
  char name[80];
  std::snprintf(name, sizeof name, "%s_%i%i%i_%u.txt", kLogBaseName, date.year, date.month, date.day, n);
  return name;
}

LogFile::LogFile(Reporter reporter) : reporter_(std::move(reporter)) {
  if (!reporter_) reporter_ = [](const std::string& line) { std::fprintf(stderr, "ZEVUtility: %s\n", line.c_str()); };
}

LogFile::~LogFile() { Close(); }

void LogFile::Select(std::string_view folder, const LocalTime& today) {
  int error = 0;
  const std::string first = PathIn(folder, LogFileName(today));
  int fd = OpenExisting(first, &error);
  if (fd < 0) {
    fd = Create(first, &error);
    // TurnOff leaves fd_ at -1, so each later Append returns at once.
    if (fd < 0) return TurnOff(first, error);
    return Use(fd, first, 0);
  }
  // A full day's file is closed, and the numbered files are tried starting from 1.
  if (SizeOf(fd) < kLogFileLimit) return Use(fd, first, 0);
  close(fd);
  // The loop ends only at a numbered file that is not full, or at the first number with no file,
  // which is created. A failed creation turns logging off instead.
  for (unsigned n = 1;; ++n) {
    const std::string numbered = PathIn(folder, NumberedLogFileName(today, n));
    fd = OpenExisting(numbered, &error);
    if (fd >= 0) {
      if (SizeOf(fd) < kLogFileLimit) return Use(fd, numbered, n);
      close(fd);
      continue;
    }
    fd = Create(numbered, &error);
    if (fd < 0) return TurnOff(numbered, error);
    return Use(fd, numbered, n);
  }
}

void LogFile::Append(std::u16string_view head, std::u16string_view text, const LocalTime& now,
                     const std::function<std::string()>& folderNow) {
  if (fd_ < 0) return;
  // Seeking to the end both measures the file and places the following write at the end, since the
  // descriptor is not opened with O_APPEND.
  const off_t end = lseek(fd_, 0, SEEK_END);
  // If lseek fails it returns -1, and the rollover check is skipped for this entry.
  if (end >= 0 && static_cast<uint64_t>(end) >= kLogFileLimit) {
    // Closing first means that while the rollover runs, path() reads as empty.
    Close();
    const unsigned next = counter_ + 1;
    const std::string numbered = PathIn(folderNow(), NumberedLogFileName(now, next));
    int error = 0;
    const int fd = Create(numbered, &error);
    // Creation failure here turns logging off for good, since Select is not called again.
    if (fd < 0) return TurnOff(numbered, error);
    Use(fd, numbered, next);
  }
  std::string bytes;
  bytes.reserve(2 * (head.size() + text.size()));
  AppendUtf16Le(bytes, head);
  AppendUtf16Le(bytes, text);
  int error = 0;
  // Only the first failed write per file is reported; Use clears the flag for each new file.
  if (!WriteAll(fd_, bytes, &error) && !writeFailureReported_) {
    writeFailureReported_ = true;
    reporter_("writing log file " + path() + " failed: " + std::strerror(error));
  }
}

void LogFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  // Only path_ needs the lock, because other threads read it through path(); fd_ is touched only
  // by the one using thread.
  std::lock_guard lock(pathLock_);
  path_.clear();
}

std::string LogFile::path() const {
  std::lock_guard lock(pathLock_);
  return path_;
}

void LogFile::Use(int fd, const std::string& path, unsigned counter) {
  fd_ = fd;
  counter_ = counter;
  writeFailureReported_ = false;
  std::lock_guard lock(pathLock_);
  path_ = path;
}

void LogFile::TurnOff(const std::string& path, int error) {
  reporter_("log file " + path + Reason(error) + "; file logging is off");
}

}  // namespace zev::utility
