/*
 * Runs one command-line invocation. It parses the arguments, builds the environment every command
 * shares, sends the command to its runner and prints the result. In that environment, diagnostics
 * and progress go to standard error alongside the USB backend and the optional hotplug source. A
 * parse failure is reported before any environment exists, and a usage line is added only in text
 * mode.
 */
#include "tools/zevtool/zevtool.h"

#include <unistd.h>

#include "tools/zevtool/command_line.h"
#include "tools/zevtool/commands.h"

#ifndef ZEVTOOL_VERSION
// A build given no version still compiles and reports "unknown".
#define ZEVTOOL_VERSION "unknown"
#endif

namespace zev::tool {
namespace {

// The device library's diagnostic lines, kept off standard output.
class StreamDiagSink final : public DiagSink {
 public:
  explicit StreamDiagSink(std::FILE* stream) : stream_(stream) {}
  void Write(std::string_view text) override {
    // Flushed after each write, so diagnostic lines keep their order with the progress output on
    // the same stream.
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
  }

 private:
  std::FILE* stream_;
};

// Help and version are answered here without any adapter, and every other listed command goes to
// its runner. A command the parser accepts but this switch does not list becomes a usage failure.
CommandResult Run(const Invocation& run, ToolEnvironment& env) {
  switch (run.command) {
    case Command::kHelp: {
      CommandResult result;
      result.text = HelpText();
      // The help text also goes into the data, so --json output carries it.
      result.data.Set("help", HelpText());
      return result;
    }
    case Command::kVersion: {
      CommandResult result;
      result.text = std::string("zevtool ") + ZEVTOOL_VERSION + "\n";
      result.data.Set("version", ZEVTOOL_VERSION);
      return result;
    }
    case Command::kList:
      return RunList(run, env);
    case Command::kEepromRead:
    case Command::kEepromWrite:
    case Command::kEepromErase:
    case Command::kEepromSetByte:
      return RunEeprom(run, env);
    case Command::kEdid:
      return RunEdid(run, env);
    case Command::kDrawRect:
    case Command::kDrawPicture:
      return RunDraw(run, env);
    case Command::kHdmiOn:
    case Command::kHdmiOff:
      return RunHdmi(run, env);
    case Command::kProgram:
      return RunProgram(run, env);
    case Command::kDramCheck:
      return RunDram(run, env);
    default:
      return Failure(kExitUsage, "'" + run.name + "' is not available in this version");
  }
}

}  // namespace

int RunZevtool(const std::vector<std::string>& args, UsbBackend& backend, std::FILE* out, std::FILE* err,
               std::function<std::unique_ptr<utility::AdapterHotplug>()> makeHotplug) {
  const ParsedCommandLine parsed = ParseCommandLine(args);
  if (!parsed.invocation) {
    const CommandResult usage = Failure(kExitUsage, parsed.error);
    EmitResult(usage, nullptr, parsed.json, out, err);
    if (!parsed.json) std::fputs("usage: zevtool [--json] [--device PATH] COMMAND [ARGUMENTS] (see --help)\n", err);
    return usage.exit;
  }
  const Invocation& run = *parsed.invocation;
  StreamDiagSink diag(err);
  // The bar is redrawn in place only when standard error is a terminal; otherwise a plain line is
  // written at each tenth.
  ToolProgress progress(err, isatty(fileno(err)) == 1);
  ToolEnvironment env{backend, diag, progress, std::move(makeHotplug)};
  CommandResult result = Run(run, env);
  // A stop asked for during the last step finds no next step: the work is done and is
  // reported as done.
  progress.Finish();
  EmitResult(result, run.name.c_str(), run.json, out, err);
  return result.exit;
}

}  // namespace zev::tool
