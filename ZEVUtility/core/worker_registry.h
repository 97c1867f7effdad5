#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ZEVUtility/core/worker_thread.h"

namespace zev::utility {

// The worker threads the shell stops at quit: every page registers the threads it
// starts (its worker, the production thread, the close watcher), for as long as the
// page lives. Used on the user-interface thread only.
class WorkerRegistry {
 public:
  void Add(StoppableThread& worker) { workers_.push_back(&worker); }
  void Remove(StoppableThread& worker);

  void RequestStopAll();
  // True once every registered thread has ended; waits at most about `slice`.
  bool WaitAllStopped(std::chrono::milliseconds slice);
  // Names of the threads still running, for a note when the wait is long.
  std::vector<std::string> Running();

 private:
  std::vector<StoppableThread*> workers_;
  std::vector<StoppableThread*> stopped_;
};

}  // namespace zev::utility
