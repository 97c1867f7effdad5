#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace zev::utility {

// The hand-over from worker threads to the user-interface thread, which alone
// touches windows and shows dialogs.
class UiThread {
 public:
  virtual ~UiThread() = default;

  // Any thread; never waits. Jobs run one by one, in order, on the user-interface
  // thread.
  virtual void Post(std::function<void()> job) = 0;

  // The synchronous hand-over ("sent" message): runs `job` on the user-interface
  // thread and returns true once it has run. Returns false as soon as `stop` is
  // requested first: a job that has not started then never runs, and one that has
  // started (a dialog open) is not waited for, so a job must own or share whatever
  // it writes. Called on the user-interface thread, the job runs at once.
  virtual bool RunAndWait(std::function<void()> job, std::stop_token stop) = 0;

  // RunAndWait for a job with a result; nothing when the stop came first.
  template <typename Result>
  std::optional<Result> Call(std::function<Result()> job, std::stop_token stop) {
    auto result = std::make_shared<std::optional<Result>>();
    if (!RunAndWait([result, job = std::move(job)] { *result = job(); }, std::move(stop))) return std::nullopt;
    return *result;
  }
};

}  // namespace zev::utility
