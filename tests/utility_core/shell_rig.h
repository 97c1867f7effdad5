/*
 * Builds a UtilityShell on a given USB backend, with its environment pointing at members of the
 * rig: a job queue that the test thread runs, scripted prompts, a view that records log entries, a
 * diagnostic sink guarded by a lock, and a temporary start folder. The shell is declared last, so
 * Environment can take the addresses of members that are already built. RecordingView lets a test
 * block until a given number of log entries have arrived. ExitInSlices drives an exit by
 * alternating short waits with runs of the queued user-interface jobs.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ZEVUtility/core/scripted_prompts.h"
#include "ZEVUtility/core/ui_job_queue.h"
#include "ZEVUtility/core/utility_shell.h"
#include "tests/support/sim_rig.h"
#include "tests/support/temp_dir.h"

namespace zev::utility {

using namespace std::chrono_literals;

// Diagnostic lines from several threads.
class LockedDiagSink final : public DiagSink {
 public:
  // Several threads append here, so every append holds the lock.
  void Write(std::string_view text) override {
    std::lock_guard lock(lock_);
    text_.append(text);
  }

 private:
  std::mutex lock_;
  std::string text_;
};

class RecordingView final : public LogView {
 public:
  // Records the entry and wakes anyone in WaitForEntries. It always reports success.
  bool ShowEntry(std::u16string_view entry, std::stop_token) override {
    std::lock_guard lock(lock_);
    entries_.emplace_back(entry);
    changed_.notify_all();
    return true;
  }
  bool EnableExit(bool, std::stop_token) override { return true; }
  std::vector<std::u16string> WaitForEntries(size_t count) {
    std::unique_lock lock(lock_);
    // Waits at most 10 s and returns whatever has arrived, which can be fewer than count, so
    // callers check the size.
    changed_.wait_for(lock, 10s, [&] { return entries_.size() >= count; });
    return entries_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::u16string> entries_;
};

// The frame with the test thread as its user-interface thread.
struct ShellRig {
  explicit ShellRig(zev::testing::SimRig& sim) : ShellRig(sim.backend) {}
  explicit ShellRig(UsbBackend& backend) : shell(Environment(backend)) {}
  UtilityShell::Environment Environment(UsbBackend& backend) {
    UtilityShell::Environment environment;
    environment.backend = &backend;
    environment.ui = &ui;
    environment.prompts = &prompts;
    environment.logView = &view;
    environment.diag = &diag;
    environment.startFolder = dir.path().string();
    return environment;
  }
  // Gives up after 1000 slices of 20 ms each, roughly 20 s. Between slices it runs the queued
  // jobs, because the test thread is this queue's user-interface thread and nothing else runs
  // them.
  bool ExitInSlices() {
    for (int i = 0; i < 1000; ++i) {
      if (shell.ContinueExit(20ms)) return true;
      ui.RunPending();
    }
    return false;
  }

  zev::testing::TempDir dir;
  // Built without a wake-up callback, so its jobs run only when the rig calls RunPending.
  UiJobQueue ui{nullptr};
  ScriptedPrompts prompts;
  RecordingView view;
  LockedDiagSink diag;
  UtilityShell shell;
};

}  // namespace zev::utility
