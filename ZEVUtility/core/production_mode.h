#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZEVUtility/core/serial_programming_thread.h"
#include "ZEVUtility/core/status_text.h"

namespace zev::utility {

class UtilityShell;

// What production programming changes on the EEPROM page's windows. Called on the
// user-interface thread.
class ProductionView {
 public:
  virtual ~ProductionView() = default;
  // Edits "Current Serial Number" and "Maximum Serial Number" with their texts and
  // the most characters they take.
  virtual void ShowSerialEdits(const std::u16string& current, const std::u16string& maximum, uint32_t limit) = 0;
  virtual void ShowCurrentSerial(const std::u16string& current) = 0;
  // The two edits, the increment list and their labels.
  virtual void EnableSerialControls(bool enable) = 0;
  // Unticks "Auto Increment Serial Number" as a change of the page's own, not as the
  // user's click (nothing else follows from it).
  virtual void UntickBox() = 0;
  // The status text has grown.
  virtual void StatusTextChanged() = 0;
  // The page's handling of `OperationDone`: labels, lamps, the device released.
  virtual void OperationDone(uint32_t result) = 0;
};

// The EEPROM page's production mode without windows: ticking and unticking "Auto
// Increment Serial Number", the checks at "Start Operation", the programming thread
// and the page's side of its requests (the boxes of DialogRequest code 3), and the
// arrival of the next adapter.
class ProductionMode {
 public:
  ProductionMode(UtilityShell& shell, ProductionView& view, StatusText& status, WriteClock clock = LocalTimeNow);
  ~ProductionMode();
  ProductionMode(const ProductionMode&) = delete;
  ProductionMode& operator=(const ProductionMode&) = delete;

  // The user ticked the box: true when the mode is on; false when it was left off
  // (the box is then unticked through the view).
  bool Tick(uint32_t knownEepromSize);
  // The user unticked the box.
  void Untick();

  // "Start Operation" on operation 3 with the box ticked, the device claimed.
  // kQueued: the thread programs the adapter and reports through OperationDone.
  // kRefused: a check's box was shown, nothing queued. kCancelled: "No" to the
  // question. In both the page releases the device (kCancelled with result 2).
  enum class StartOutcome { kQueued, kRefused, kCancelled };
  StartOutcome Start(const std::u16string& current, const std::u16string& maximum, uint64_t increment);

  // The device watch saw an adapter arrive.
  void OnArrival();

  bool on() const { return on_; }
  const std::u16string& sourcePath() const { return sourcePath_; }
  // The thread now serving the mode (null before the first ticking).
  SerialProgrammingThread* thread() { return thread_ ? thread_->thread.get() : nullptr; }

 private:
  struct Bridge;
  struct Running {
    std::unique_ptr<Bridge> bridge;
    std::unique_ptr<SerialProgrammingThread> thread;
  };
  bool LeaveOff(std::u16string_view text);
  // The page's side of the thread's requests, on the user-interface thread.
  PromptAnswer ShowDialog(uint32_t subCode, const std::u16string& lastProgrammed);

  UtilityShell& shell_;
  ProductionView& view_;
  StatusText& status_;
  WriteClock clock_;
  bool on_ = false;
  bool successBoxOpen_ = false;
  std::u16string sourcePath_;
  std::unique_ptr<Running> thread_;
  // Threads of earlier tickings, stopped, kept until they have ended.
  std::vector<std::unique_ptr<Running>> retired_;
};

}  // namespace zev::utility
