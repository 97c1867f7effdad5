#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "ZEVUtility/core/adapter_programming.h"
#include "ZEVUtility/core/prompts.h"
#include "device/core/lib_context.h"

namespace zev::utility {

// Production programming as the programming thread runs it: one command at a time,
// by the thread's state, with the flag F (a new serial number for the next adapter,
// or the one just given asked about first).

enum SerialThreadState : uint32_t { kSerialArmed = 1, kSerialWaitingForDevice = 2, kSerialStopping = 3 };
enum SerialCommandValue : uint8_t { kSerialProgram = 3, kSerialDeviceConnected = 0xC0, kSerialStop = 0xC2 };

// The page's settings at the "Start Operation" that sent the program command.
struct SerialSettings {
  std::u16string sourcePath;
  std::u16string current;  // edit "Current Serial Number"
  std::u16string maximum;  // edit "Maximum Serial Number"
  uint64_t increment = 1;
};

struct SerialCommand {
  uint8_t value = 0;
  SerialSettings settings;  // with kSerialProgram
};

// What the programming asks of the EEPROM page. Called on the programming thread;
// the page hands each call to the user-interface thread and returns when it has run
// (the "sent" messages and the dialog requests with their wait).
class SerialProgrammingPage {
 public:
  virtual ~SerialProgrammingPage() = default;
  // Puts report.status in front of the status text and logs report.log.
  virtual void Report(const OperationReport& report) = 0;
  // Edit "Current Serial Number" shows the serial number the next adapter gets.
  virtual void ShowCurrentSerial(const std::u16string& text) = 0;
  // OperationDone: 0 passed, 1 failed, 2 cancelled; the page releases the device.
  virtual void OperationDone(uint32_t result) = 0;
  // DialogRequest code 3 with a sub-code; returns once the page's box is closed,
  // with its answer (sub-code 1: Yes or No).
  virtual PromptAnswer DialogRequest(uint32_t subCode, const std::u16string& lastProgrammed) = 0;
  // The arrival check's own message boxes (stop icon).
  virtual void DeviceCheckMessage(std::u16string_view text) = 0;
};

class SerialProgrammer {
 public:
  SerialProgrammer(LibContext& ctx, SerialProgrammingPage& page, WriteClock clock = LocalTimeNow)
      : ctx_(ctx), page_(page), clock_(std::move(clock)) {}

  // One command; false once the thread is to end (stop). `progress`: the thread's
  // stop request, which ends a long transfer early.
  bool Handle(const SerialCommand& command, OperationProgress& progress = NoProgress());

  uint32_t state() const { return state_; }
  bool newSerial() const { return newSerial_; }
  // The serial number last given to a new adapter (empty before the first); the
  // page's checks read it on the user-interface thread.
  std::u16string LastProgrammed() const;

 private:
  void Program(const SerialSettings& settings, OperationProgress& progress);
  // The check of an adapter that arrived: true when it holds the serial number last
  // given to a new adapter.
  bool ArrivedAdapterIsTheLastOne();

  LibContext& ctx_;
  SerialProgrammingPage& page_;
  WriteClock clock_;
  std::atomic<uint32_t> state_{kSerialArmed};
  bool newSerial_ = true;  // F
  // An adapter arrived: the check runs at the next program command, when the page
  // owns the device (the watch may replace the connection at any other time).
  bool arrivalCheckDue_ = false;
  mutable std::mutex lock_;
  std::u16string lastProgrammed_;
};

}  // namespace zev::utility
