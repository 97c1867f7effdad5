#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "ZEVUtility/core/utility_shell.h"
#include "ZEVUtility/core/worker_prompts.h"
#include "ZEVUtility/core/worker_thread.h"
#include "ZEVUtility/rules/dram_check_sequence.h"
#include "device/dram/util_memory_check.h"

namespace zev::utility {

// The DRAM page's memory check on its worker thread, and what a running check shares
// with the page.

// What the running check tells the page: its progress count, the location it verifies
// (full mode), the per-address text and the run in hand; and the page's stop flag.
// The worker writes, the page's timers read; any thread. This is the one place the
// page meets the memory check's progress interface.
class DramCheckProgress final : public OperationProgress {
 public:
  // `errors` shows the check's error boxes; `quit` is the worker's own stop request.
  DramCheckProgress(Prompts& errors, WorkerStop& quit) : errors_(errors), quit_(quit) {}

  // Start: count 0, stop flag cleared, the pair at the page's choices.
  void Reset(const DramCheckPlan& plan);
  // Stop: the check ends at its next word.
  void RequestStop() { stop_.store(true); }

  uint32_t count() const { return count_.load(); }
  uint32_t location() const { return location_.load(); }
  std::string checkedText() const;
  DramCheckRun currentRun() const;
  // Before each run (worker).
  void BeginRun(const DramCheckRun& run);

  void Advance(uint64_t steps) override { count_.fetch_add(static_cast<uint32_t>(steps)); }
  bool StopRequested() override { return stop_.load() || quit_.StopRequested(); }
  void Step(std::string_view text) override;
  void At(uint64_t address) override { location_.store(static_cast<uint32_t>(address)); }
  void Warning(std::string_view text) override;

 private:
  Prompts& errors_;
  WorkerStop& quit_;
  std::atomic<bool> stop_{false};
  std::atomic<uint32_t> count_{0};
  std::atomic<uint32_t> location_{0};
  std::atomic<int> frequency_{static_cast<int>(DramFrequency::All)};
  std::atomic<int> odt_{static_cast<int>(DramOdt::All)};
  mutable std::mutex textLock_;
  std::string checkedText_;
};

// The page's side of the worker; both calls come on the user-interface thread.
class DramCheckPage {
 public:
  virtual ~DramCheckPage() = default;
  // The result message: the worker waits until the page has shown the outcome.
  virtual void ShowOutcome(const DramCheckReport& report) = 0;
  // Start, Advanced Mode, Full Memory Check and Clear Text usable again.
  virtual void EnableControls() = 0;
};

// The worker thread with command 0xC7 (run the check of a plan). The page checks and
// claims BusyModule before it posts; the worker releases it when the check has ended.
class DramCheckWorker {
 public:
  static constexpr uint8_t kRunCheck = 0xC7;
  // The memory check of one run; UtilMemoryCheck unless a test watches the runs.
  using MemoryCheck = std::function<MemoryCheckOutcome(UsbDevice*, const MemoryCheckRequest&, OperationProgress&)>;

  DramCheckWorker(UtilityShell& shell, DramCheckPage& page, MemoryCheck check = UtilMemoryCheck);
  // Ends a running check at its next word and waits for the thread; the thread is
  // never killed in the middle of a transfer.
  ~DramCheckWorker();
  DramCheckWorker(const DramCheckWorker&) = delete;
  DramCheckWorker& operator=(const DramCheckWorker&) = delete;

  // Starts the thread and registers it for the quit.
  void Start();
  // User-interface thread: resets the progress and queues the check of `plan`.
  void RunCheck(const DramCheckPlan& plan);
  // User-interface thread: the Stop button (also after the check has ended).
  void StopCheck() { progress_.RequestStop(); }
  DramCheckProgress& progress() { return progress_; }

 private:
  struct Command {
    uint8_t code = kRunCheck;
    DramCheckPlan plan{DramFrequency::All, DramOdt::All, false};
  };
  void Handle(Command& command, WorkerStop& stop);
  DramCheckReport Check(const DramCheckPlan& plan);

  UtilityShell& shell_;
  MemoryCheck check_;
  // Jobs handed to the user-interface thread run only while the page still exists.
  std::shared_ptr<DramCheckPage*> alive_;
  WorkerThread<Command> thread_;
  WorkerPrompts errorPrompts_;
  DramCheckProgress progress_;
};

}  // namespace zev::utility
