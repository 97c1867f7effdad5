#include "tools/zevtool/tool_environment.h"

#include "tools/zevtool/status_names.h"
#include "zevutil/core/lifecycle_api.h"

namespace zev::tool {

LibrarySession::LibrarySession(ToolEnvironment& env, const AdapterChoice& choice)
    : selected_(env.backend, choice.path), ctx_(Variant::Library, &selected_, &env.diag), path_(choice.path) {}

LibrarySession::~LibrarySession() {
  if (open_) api::ZEVLibDeInit(ctx_);
}

bool LibrarySession::Open(CommandResult* failure) {
  const ZEV_STATUS status = api::ZEVLibInit(ctx_);
  open_ = status == ZEV_SUCCESS || status == ZEV_HDWRE_INIT_FAIL;
  if (status == ZEV_SUCCESS) return true;
  std::string why;
  if (status == ZEV_HDWRE_INIT_FAIL) {
    why = "the adapter at " + path_ + " did not come up (hardware initialisation failed)";
  } else if (selected_.LastOpenDenied()) {
    why = "may not open the adapter at " + path_ + ": give this user access (udev rule) or run as root";
  } else {
    const std::string detail = selected_.LastErrorText();
    why = "cannot open the adapter at " + path_ + (detail.empty() ? "" : " (" + detail + ")");
  }
  *failure = Failure(kExitFailed, why);
  failure->data.Set("adapter", path_);
  failure->data.Set("status", StatusName(status));
  return false;
}

CommandResult Interrupted(std::string done) {
  CommandResult result = Failure(kExitInterrupted, "interrupted" + (done.empty() ? "" : " (" + done + ")"));
  return result;
}

}  // namespace zev::tool
