/*
 * Reads and appends the line-per-record file of production runs with plain POSIX calls.
 * ReadRecords scans the whole file without locking and collects the serials of lines whose result
 * member is "ok", decoding members with RecordString, which only reads lines in the form
 * Json::Dump writes. RecordsFile::Open takes an exclusive flock, drops a torn last line and keeps
 * the descriptor for Append, which writes each record in one write and syncs it. The lock lasts
 * until the object is destroyed and its descriptor closed.
 */
#include "tools/zevtool/production_records.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zev::tool {
namespace {

// Reads errno as it stands, so it must be called before any other call can change it.
std::string Why(const std::string& path) { return "records file " + path + ": " + std::strerror(errno); }

// The complete lines of the file (a last line without its line feed is left out) and
// the length they take.
bool ReadCompleteLines(int fd, std::vector<std::string>* lines, off_t* complete) {
  std::string text;
  char buffer[65536];
  // Reads to end of file, retrying reads cut short by a signal; any other read error fails the
  // whole read.
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  size_t start = 0;
  // `start` ends just past the last line feed; e.g. "a\nb\nc" gives lines "a" and "b" and a
  // complete length of 4, leaving the torn "c" out.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines->push_back(text.substr(start, end - start));
  }
  *complete = static_cast<off_t>(start);
  return true;
}

// Encodes one code point as UTF-8 by range: one byte below 0x80, two below 0x800, three below
// 0x10000, else four.
void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Four hex digits of either case starting at `at`; nothing if the text is too short or any of them
// is not a hex digit.
std::optional<uint32_t> Hex4(std::string_view text, size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  uint32_t value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

}  // namespace

std::optional<std::string> RecordString(std::string_view line, std::string_view name) {
  // The key includes the value's opening quote, so a member whose value is a number, null, array
  // or object is not found.
  const std::string key = JsonQuote(name) + ":\"";
  // A member name follows the object's "{" or a ","; inside a string value every
  // quote is escaped, so the key cannot be found there.
  size_t at = 0;
  // A match not preceded by "{" or "," is skipped and the search resumes one byte further on.
  for (;; ++at) {
    at = line.find(key, at);
    if (at == std::string_view::npos) return std::nullopt;
    if (at > 0 && (line[at - 1] == '{' || line[at - 1] == ',')) break;
  }
  std::string value;
  for (size_t i = at + key.size(); i < line.size(); ++i) {
    const char c = line[i];
    // An unescaped quote ends the value; reaching the line's end first gives nothing.
    if (c == '"') return value;
    if (c != '\\') {
      value += c;
      continue;
    }
    if (++i >= line.size()) return std::nullopt;
    switch (line[i]) {
      case '"': value += '"'; break;
      case '\\': value += '\\'; break;
      case '/': value += '/'; break;
      case 'b': value += '\b'; break;
      case 'f': value += '\f'; break;
      case 'n': value += '\n'; break;
      case 'r': value += '\r'; break;
      case 't': value += '\t'; break;
      case 'u': {
        std::optional<uint32_t> code = Hex4(line, i + 1);
        if (!code) return std::nullopt;
        i += 4;
        if (*code >= 0xD800 && *code < 0xDC00 && i + 2 < line.size() && line[i + 1] == '\\' && line[i + 2] == 'u') {
          const std::optional<uint32_t> low = Hex4(line, i + 3);
          if (low && *low >= 0xDC00 && *low < 0xE000) {
            code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
            i += 6;
          }
        }
        AppendUtf8(*code, &value);
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<RecordsContent> ReadRecords(const std::string& path, std::string* error) {
  RecordsContent content;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Only a missing file is accepted; any other open error, such as EACCES, ends the read with
    // its reason.
    if (errno != ENOENT) {
      *error = Why(path);
      return std::nullopt;
    }
    // A new records file: its folder must be there.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, which stands for the current directory.
    if (folder.empty()) folder = ".";
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) {
      *error = "records file " + path + ": the folder " + folder.string() + " does not exist";
      return std::nullopt;
    }
    // A file that does not exist yet yields empty content with `exists` false.
    return content;
  }
  content.exists = true;
  struct stat info = {};
  std::vector<std::string> lines;
  off_t complete = 0;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool read = regular && ReadCompleteLines(fd, &lines, &complete);
  // A FIFO or device is refused without being read, since fstat is checked before
  // ReadCompleteLines runs.
  if (!read) *error = regular ? Why(path) : "records file " + path + ": not a regular file";
  close(fd);
  if (!read) return std::nullopt;
  for (const std::string& line : lines) {
    // A line without a result member compares unequal to "ok" and is skipped, as is any other
    // result.
    if (RecordString(line, "result") != "ok") continue;
    if (std::optional<std::string> serial = RecordString(line, "serial")) content.doneSerials.insert(*serial);
  }
  return content;
}

RecordsFile::~RecordsFile() {
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<RecordsFile> RecordsFile::Open(const std::string& path, bool* repaired, std::string* error) {
  *repaired = false;
  // O_APPEND affects only writes, so ReadCompleteLines below still reads from offset 0.
  const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    *error = Why(path);
    return nullptr;
  }
  // Owned from here, so the destructor closes fd on every failure return below.
  std::unique_ptr<RecordsFile> file(new RecordsFile(fd, path));
  struct stat info = {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = "records file " + path + ": not a regular file";
    return nullptr;
  }
  // The lock is taken before the torn-line check, so two runs cannot both truncate; LOCK_NB makes
  // a held lock fail at once instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *error = "records file " + path + " is in use by another zevtool program run";
    return nullptr;
  }
  std::vector<std::string> lines;
  off_t complete = 0;
  if (!ReadCompleteLines(fd, &lines, &complete)) {
    *error = Why(path);
    return nullptr;
  }
  // An end of file past the last line feed means a torn last line; e.g. 10 bytes with the last
  // line feed at offset 6 are cut to 7.
  if (complete != lseek(fd, 0, SEEK_END)) {
    if (ftruncate(fd, complete) != 0 || fsync(fd) != 0) {
      *error = Why(path);
      return nullptr;
    }
    *repaired = true;
  }
  return file;
}

bool RecordsFile::Append(const Json& record, std::string* error) {
  const std::string line = record.Dump() + "\n";
  ssize_t written;
  do {
    written = write(fd_, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(line.size())) {
    // A short write leaves errno unset, so ENOSPC gives Why a reason to print.
    if (written >= 0) errno = ENOSPC;
    *error = Why(path_);
    // A part written is no record: take it back, so the file stays whole lines.
    struct stat info = {};
    // Under O_APPEND, with the lock keeping other runs from appending, the partial line sits at
    // the end, so cutting `written` bytes off the current size removes just it.
    if (written > 0 && fstat(fd_, &info) == 0 && ftruncate(fd_, info.st_size - written) != 0) {
      *error += " (and the incomplete line could not be removed)";
    }
    return false;
  }
  // True is returned only after fsync, so a true return means the line has reached the disk.
  if (fsync(fd_) != 0) {
    *error = Why(path_);
    return false;
  }
  return true;
}

}  // namespace zev::tool
