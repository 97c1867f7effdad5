#pragma once

#include <cstdio>
#include <string>

#include "tools/zevtool/exit_codes.h"
#include "tools/zevtool/json.h"

namespace zev::tool {

// What a command produced: the exit status, the text a person reads, the members of
// the JSON document, and the failure text. Printed once at the end, so a --json run
// always prints one whole document.
struct CommandResult {
  int exit = kExitSuccess;
  std::string text;    // standard output without --json (UTF-8, LF line ends)
  std::string error;   // why it failed: "zevtool: ..." on standard error, or the document's "error"
  Json data = Json::MakeObject();  // the command's own members of the JSON document
  std::string rawOutput;  // bytes for standard output as they are (edid --raw), instead of text

  bool ok() const { return exit == kExitSuccess; }
};

inline CommandResult Failure(int exit, std::string error) {
  CommandResult result;
  result.exit = exit;
  result.error = std::move(error);
  return result;
}

// Prints the result: with `json` one document {"command", "ok", "exitCode", the
// command's members, "error" when it failed} on `out`; else the text (or raw bytes)
// on `out` and the error on `err`. `command` is null for a command line that names none.
void EmitResult(const CommandResult& result, const char* command, bool json, std::FILE* out, std::FILE* err);

}  // namespace zev::tool
