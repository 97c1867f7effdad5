#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "tools/zevtool/json.h"

namespace zev::tool {

// The records file of `zevtool program`: one JSON object per line and adapter, only
// ever appended to. The serial numbers of lines with "result":"ok" are the serials
// issued; a run reads them first so that it never issues one again.
struct RecordsContent {
  std::set<std::string> doneSerials;  // UTF-8, as the records hold them
  bool exists = false;
};

// Reads what the file holds; a missing file in an existing folder is an empty record.
// Nothing (with `error` set) when the file cannot be read or its folder is missing.
// A last line without its line feed is an append that never completed: it does not
// count.
std::optional<RecordsContent> ReadRecords(const std::string& path, std::string* error);

class RecordsFile {
 public:
  ~RecordsFile();
  RecordsFile(const RecordsFile&) = delete;
  RecordsFile& operator=(const RecordsFile&) = delete;

  // Opens the file for appending (creating it) and cuts off an incomplete last line
  // (`repaired` tells); holds an exclusive lock on it so a second run cannot append
  // to it at the same time. Nothing, with `error` set, on failure.
  static std::unique_ptr<RecordsFile> Open(const std::string& path, bool* repaired, std::string* error);

  // Appends the record and its line feed with one write() on a file opened with
  // O_APPEND and flushes it to the disk (fsync) before it returns: once it returned
  // true the line is whole and stays; a crash before leaves at most an incomplete last
  // line, which the next Open cuts off.
  bool Append(const Json& record, std::string* error);

 private:
  RecordsFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::string path_;
};

// A string member of a record line written by Json::Dump, decoded; nothing when the
// line has none.
std::optional<std::string> RecordString(std::string_view line, std::string_view name);

}  // namespace zev::tool
