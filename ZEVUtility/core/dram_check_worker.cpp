/*
 * Runs the DRAM page's memory check on a worker thread and lets the page watch it through
 * DramCheckProgress, whose counters and run are atomics and whose text is locked. RunCheck resets
 * the progress and queues the plan. Handle runs each run of the plan's sequence through the check
 * function and hands the report to the page on the user-interface thread. It then re-initialises
 * the chip, tells the Display worker its mode is lost and releases BusyModule.
 */
#include "ZEVUtility/core/dram_check_worker.h"

#include <chrono>

#include "ZEVUtility/rules/utf16.h"
#include "device/chip/hw_init.h"

namespace zev::utility {

void DramCheckProgress::Reset(const DramCheckPlan& plan) {
  stop_.store(false);
  count_.store(0);
  location_.store(0);
  BeginRun({plan.frequency(), plan.odt()});
}

std::string DramCheckProgress::checkedText() const {
  std::lock_guard lock(textLock_);
  return checkedText_;
}

DramCheckRun DramCheckProgress::currentRun() const {
  return {static_cast<DramFrequency>(frequency_.load()), static_cast<DramOdt>(odt_.load())};
}

void DramCheckProgress::BeginRun(const DramCheckRun& run) {
  frequency_.store(static_cast<int>(run.frequency));
  odt_.store(static_cast<int>(run.odt));
}

void DramCheckProgress::Step(std::string_view text) {
  std::lock_guard lock(textLock_);
  checkedText_ = text;
}

void DramCheckProgress::Warning(std::string_view text) {
  errors_.Message(FromUtf8(text), PromptIcon::Stop, PromptButtons::Ok);
}

DramCheckWorker::DramCheckWorker(UtilityShell& shell, DramCheckPage& page, MemoryCheck check)
    : shell_(shell),
      check_(std::move(check)),
      alive_(std::make_shared<DramCheckPage*>(&page)),
      thread_("DRAM page worker", [this](Command& command, WorkerStop& stop) { Handle(command, stop); }),
      errorPrompts_(shell.ui(), shell.prompts(), thread_.stop().Token()),
      progress_(errorPrompts_, thread_.stop()) {}

DramCheckWorker::~DramCheckWorker() {
  // The check polls both requests after every word; the thread then ends by itself.
  progress_.RequestStop();
  thread_.RequestStop();
  // There is no time limit: it waits in 100 ms steps until the thread has ended.
  while (!thread_.WaitStopped(std::chrono::milliseconds(100))) {
  }
  shell_.workers().Remove(thread_);
  *alive_ = nullptr;
}

void DramCheckWorker::Start() {
  shell_.workers().Add(thread_);
  thread_.Start();
}

void DramCheckWorker::RunCheck(const DramCheckPlan& plan) {
  progress_.Reset(plan);
  thread_.Post(Command{kRunCheck, plan});
}

DramCheckReport DramCheckWorker::Check(const DramCheckPlan& plan) {
  // The device is looked up once per plan; when none is connected, every run returns a default
  // outcome.
  UsbDevice* dev = ConnectedDevice(shell_.device().ctx());
  return RunDramCheckSequence(plan, [&](const DramCheckRun& run) {
    progress_.BeginRun(run);
    // Without a connection nothing can be checked: the hardware failure.
    if (dev == nullptr) return MemoryCheckOutcome{};
    return check_(dev, plan.Request(run), progress_);
  });
}

void DramCheckWorker::Handle(Command& command, WorkerStop& stop) {
  if (command.code != kRunCheck) return;
  shell_.log().PostExitButton(false);
  const DramCheckReport report = Check(command.plan);

  const std::weak_ptr<DramCheckPage*> alive = alive_;
  shell_.ui().RunAndWait(
      [alive, report] {
        // The job runs only while the shared holder still exists and its page pointer has not been
        // cleared by the destructor.
        if (auto page = alive.lock(); page && *page) (*page)->ShowOutcome(report);
      },
      stop.Token());
  shell_.ui().Post([alive] {
    if (auto page = alive.lock(); page && *page) (*page)->EnableControls();
  });
  // The check leaves the chip at its own clock and termination: bring it up as
  // every other page expects it, and have the Display page set its mode again.
  if (UsbDevice* dev = ConnectedDevice(shell_.device().ctx()); dev != nullptr) GfxHwInit(dev);
  shell_.shared().displayCommands.Send(0xC8);
  shell_.shared().busyModule.Release();
  shell_.log().PostExitButton(true);
}

}  // namespace zev::utility
