#pragma once

#include <optional>
#include <string>

#include "device/core/diagnostics.h"
#include "device/core/lib_context.h"
#include "device/usb/usb_backend.h"
#include "tools/zevtool/adapter_choice.h"
#include "tools/zevtool/command_result.h"
#include "tools/zevtool/tool_progress.h"

namespace zev::tool {

// What every command works with: how adapters are reached, where the device library's
// diagnostic lines go (standard error, so standard output carries only the result) and
// the progress display with the interrupt.
struct ToolEnvironment {
  UsbBackend& backend;
  DiagSink& diag;
  ToolProgress& progress;
};

// The chosen adapter opened through the library's lifecycle (ZEVLibInit: probe and
// bring-up), closed again when the session ends.
class LibrarySession {
 public:
  LibrarySession(ToolEnvironment& env, const AdapterChoice& choice);
  ~LibrarySession();
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;

  // False with `failure` set when the adapter could not be opened and brought up.
  bool Open(CommandResult* failure);
  LibContext& ctx() { return ctx_; }
  const std::string& path() const { return path_; }

 private:
  SelectedAdapterBackend selected_;
  LibContext ctx_;
  std::string path_;
  bool open_ = false;
};

// The failure of a command stopped by Ctrl-C.
CommandResult Interrupted(std::string done);

}  // namespace zev::tool
