/*
 * Prints a command's result once, at the end: with --json as one document on `out`, otherwise as
 * the text or the raw bytes on `out` followed by the error on `err`.
 */
#include "tools/zevtool/command_result.h"

namespace zev::tool {

void EmitResult(const CommandResult& result, const char* command, bool json, std::FILE* out, std::FILE* err) {
  if (json) {
    Json document = Json::MakeObject();
    document.Set("command", command == nullptr ? Json() : Json(command));
    document.Set("ok", result.ok());
    document.Set("exitCode", result.exit);
    document.Merge(result.data);
    if (!result.ok()) document.Set("error", result.error);
    std::fprintf(out, "%s\n", document.Dump().c_str());
    std::fflush(out);
    return;
  }
  if (!result.rawOutput.empty()) {
    std::fwrite(result.rawOutput.data(), 1, result.rawOutput.size(), out);
  } else {
    std::fputs(result.text.c_str(), out);
  }
  std::fflush(out);
  // `out` is flushed first, so the error follows the output. A successful result, or a failure
  // with empty error text, prints nothing here.
  if (!result.ok() && !result.error.empty()) std::fprintf(err, "zevtool: %s\n", result.error.c_str());
}

}  // namespace zev::tool
