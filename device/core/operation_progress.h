#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace zev {

// A memory word that read back other than it was written: what a memory tester names
// for each failing word.
struct MemoryMismatch {
  uint64_t address = 0;
  uint64_t expected = 0;
  uint64_t actual = 0;
  // The memory pin the address exercises, when the check probes one word per address
  // line; -1 otherwise.
  int32_t pin = -1;
  // The data bits that differ.
  uint64_t Difference() const { return expected ^ actual; }
};

// How a long device operation (EEPROM block read, write and verify, the DRAM checks,
// a picture transfer) tells its caller how far it is and learns that it should stop.
// A desktop page, a command-line tool and a test all watch an operation through this
// one interface without knowing its insides. Every call comes on the operation's own
// thread; an implementation that shows the values elsewhere hands them over itself.
class OperationProgress {
 public:
  virtual ~OperationProgress() = default;
  // The amount of work ahead, in the operation's own units (bytes, words, steps).
  virtual void Begin(uint64_t totalUnits) { (void)totalUnits; }
  // `units` more of the work are done.
  virtual void Advance(uint64_t units) { (void)units; }
  // A short text saying what the operation is doing now.
  virtual void Step(std::string_view text) { (void)text; }
  // Where the operation is in its own address space (the memory address just verified,
  // the EEPROM byte just done).
  virtual void At(uint64_t position) { (void)position; }
  // A problem the user has to see at once; the operation goes on.
  virtual void Warning(std::string_view text) { (void)text; }
  // A memory check found a word that differs; called once per failing word, in the
  // order the check reads them.
  virtual void Mismatch(const MemoryMismatch& mismatch) { (void)mismatch; }
  // Polled between transfers: true once the caller wants the operation to end early.
  // An operation that honours it ends after the transfer in flight and reports that it
  // was stopped.
  virtual bool StopRequested() { return false; }
};

// Watches nothing and never asks to stop.
inline OperationProgress& NoProgress() {
  static OperationProgress none;
  return none;
}

// A stop request another thread can raise (a worker's quit, Ctrl-C in a tool).
class StopFlag final : public OperationProgress {
 public:
  void Request() { stop_.store(true, std::memory_order_relaxed); }
  void Clear() { stop_.store(false, std::memory_order_relaxed); }
  bool StopRequested() override { return stop_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> stop_{false};
};

}  // namespace zev
