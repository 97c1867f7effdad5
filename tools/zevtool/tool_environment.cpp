/*
 * Opens the chosen adapter for one command and turns each kind of failure into a command failure
 * that names the adapter path. OpenAdapter picks the adapter and builds an AdapterSession whose
 * context reaches the device through the selected backend. It then runs either the full library
 * bring-up or a probe only. The session's destructor closes the connection in every case.
 */
#include "tools/zevtool/tool_environment.h"

#include "tools/zevtool/status_names.h"
#include "device/chip/device_open.h"
#include "device/usb/connection.h"
#include "zevutil/core/lifecycle_api.h"

namespace zev::tool {

// Members are built in declaration order, so selected_ exists before ctx_ is given its address.
AdapterSession::AdapterSession(ToolEnvironment& env, const AdapterChoice& choice, Variant variant)
    : selected_(env.backend, choice.path), ctx_(variant, &selected_, &env.diag), path_(choice.path) {}

AdapterSession::~AdapterSession() { LibCloseConnection(ctx_); }

CommandResult AdapterSession::OpenFailure(std::string why, const char* status) {
  CommandResult failure = Failure(kExitFailed, std::move(why));
  failure.data.Set("adapter", path_);
  if (status != nullptr) failure.data.Set("status", status);
  return failure;
}

std::string AdapterSession::OpenProblem() const {
  // A denied open gets advice about permissions. Any other failure shows the backend's error text,
  // or a guess when that text is empty.
  if (selected_.LastOpenDenied()) {
    return "may not open the adapter at " + path_ + ": give this user access (udev rule) or run as root";
  }
  const std::string detail = selected_.LastErrorText();
  return "cannot open the adapter at " + path_ +
         (detail.empty() ? " (gone, or in use by another program?)" : " (" + detail + ")");
}

bool AdapterSession::OpenWithBringUp(CommandResult* failure) {
  const ZEV_STATUS status = api::ZEVLibInit(ctx_);
  // Only a hardware initialisation failure gets its own wording; any other status is described as
  // an open problem. The status name is attached in both cases.
  if (status == ZEV_SUCCESS) return true;
  *failure = OpenFailure(status == ZEV_HDWRE_INIT_FAIL
                             ? "the adapter at " + path_ + " did not come up (hardware initialisation failed)"
                             : OpenProblem(),
                         StatusName(status));
  return false;
}

bool AdapterSession::OpenProbeOnly(CommandResult* failure) {
  // An already connected device counts as open without a second open; LibOpenConnection returning
  // zero is success.
  if (device() != nullptr || LibOpenConnection(ctx_) == 0) return true;
  *failure = OpenFailure(OpenProblem(), nullptr);
  return false;
}

std::unique_ptr<AdapterSession> OpenAdapter(ToolEnvironment& env, const std::optional<std::string>& device,
                                            Variant variant, bool bringUp, CommandResult* failure) {
  const AdapterChoice choice = ChooseAdapter(env.backend, device);
  if (!choice.ok()) {
    *failure = choice.failure;
    return nullptr;
  }
  auto session = std::make_unique<AdapterSession>(env, choice, variant);
  const bool open = bringUp ? session->OpenWithBringUp(failure) : session->OpenProbeOnly(failure);
  // Returning null destroys the session, so its destructor still closes a half-opened connection.
  if (!open) return nullptr;
  return session;
}

CommandResult Interrupted(std::string done) {
  // A non-empty done is added in parentheses after "interrupted"; an empty one leaves just
  // "interrupted".
  CommandResult result = Failure(kExitInterrupted, "interrupted" + (done.empty() ? "" : " (" + done + ")"));
  return result;
}

}  // namespace zev::tool
