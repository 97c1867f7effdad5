#pragma once

#include <stop_token>

#include "device/core/operation_progress.h"

namespace zev::utility {

// A worker's stop request. Device operations poll it between transfers through the
// OperationProgress interface; waits of the worker (for the user-interface thread,
// for a dialog's answer, for its next command) take Token() so they end at once
// when the stop is requested. Once requested it stays requested.
class WorkerStop final : public zev::OperationProgress {
 public:
  void Request() { source_.request_stop(); }
  bool StopRequested() override { return source_.stop_requested(); }
  std::stop_token Token() const { return source_.get_token(); }

 private:
  std::stop_source source_;
};

}  // namespace zev::utility
