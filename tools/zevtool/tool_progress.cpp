/*
 * Keeps the interrupt flag that the signal handler sets and that commands poll, and draws progress
 * on the error stream. Begin resets the counters, Advance moves them forward and Show redraws only
 * when the shown value changes. Finish ends an open bar line before other text is written, so no
 * output lands in the middle of the bar.
 */
#include "tools/zevtool/tool_progress.h"

#include <signal.h>

#include <atomic>

namespace zev::tool {
namespace {

std::atomic<bool> gInterrupted{false};
// The handler's only work is this store, and a lock-free atomic keeps that store usable from
// inside a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler stores into it");

extern "C" void OnInterrupt(int) { gInterrupted.store(true, std::memory_order_relaxed); }

constexpr int kBarWidth = 30;

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // The first signal asks for a stop; the default action is back for a second one.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested() { return gInterrupted.load(std::memory_order_relaxed); }
void RequestInterrupt() { gInterrupted.store(true, std::memory_order_relaxed); }
void ClearInterrupt() { gInterrupted.store(false, std::memory_order_relaxed); }

void ToolProgress::Begin(uint64_t totalUnits) {
  Finish();
  total_ = totalUnits;
  done_ = 0;
  shownPercent_ = -1;
  Show();
}

void ToolProgress::Advance(uint64_t units) {
  done_ += units;
  // Clamped so that a caller who overshoots never shows more than 100 %.
  if (done_ > total_) done_ = total_;
  Show();
}

void ToolProgress::Step(std::string_view text) {
  Finish();
  std::fprintf(err_, "%s: %.*s\n", label_.c_str(), static_cast<int>(text.size()), text.data());
  std::fflush(err_);
}

void ToolProgress::Show() {
  if (total_ == 0) return;
  // Example: 37 of 120 units gives 3700 / 120 = 30 %, and the bar fills 30 * 30 / 100 = 9 of its
  // 30 cells.
  const int percent = static_cast<int>(done_ * 100 / total_);
  if (terminal_) {
    if (percent == shownPercent_) return;
    const int filled = percent * kBarWidth / 100;
    std::fprintf(err_, "\r%s [%.*s%.*s] %3d%%", label_.c_str(), filled, "##############################",
                 kBarWidth - filled, "                              ", percent);
    barOpen_ = true;
  } else {
    // A line at 0 %, at each further tenth and at 100 %.
    const int tenth = percent / 10 * 10;
    if (tenth == shownPercent_) return;
    std::fprintf(err_, "%s: %d%%\n", label_.c_str(), tenth);
    shownPercent_ = tenth;
    std::fflush(err_);
    return;
  }
  shownPercent_ = percent;
  std::fflush(err_);
}

void ToolProgress::Finish() {
  if (!barOpen_) return;
  std::fputc('\n', err_);
  std::fflush(err_);
  barOpen_ = false;
}

}  // namespace zev::tool
