/*
 * Keeps raw pointers to the registered threads and a second list of those already seen ended, so
 * repeated WaitAllStopped slices skip finished threads and Running reports only the rest.
 */
#include "ZEVUtility/core/worker_registry.h"

#include <algorithm>

namespace zev::utility {

void WorkerRegistry::Remove(StoppableThread& worker) {
  std::erase(workers_, &worker);
  std::erase(stopped_, &worker);
}

void WorkerRegistry::RequestStopAll() {
  for (StoppableThread* worker : workers_) worker->RequestStop();
}

bool WorkerRegistry::WaitAllStopped(std::chrono::milliseconds slice) {
  // One deadline for all threads: with a 100 ms slice and a first wait of 70 ms, the next waits at
  // most 30 ms; once it has passed, 0.
  const auto deadline = std::chrono::steady_clock::now() + slice;
  for (StoppableThread* worker : workers_) {
    if (std::find(stopped_.begin(), stopped_.end(), worker) != stopped_.end()) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!worker->WaitStopped(std::max(left, std::chrono::milliseconds(0)))) return false;
    stopped_.push_back(worker);
  }
  return true;
}

std::vector<std::string> WorkerRegistry::Running() {
  std::vector<std::string> names;
  for (StoppableThread* worker : workers_) {
    if (std::find(stopped_.begin(), stopped_.end(), worker) == stopped_.end()) names.push_back(worker->name());
  }
  return names;
}

}  // namespace zev::utility
