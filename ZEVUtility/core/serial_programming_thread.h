#pragma once

#include "ZEVUtility/core/serial_programmer.h"
#include "ZEVUtility/core/worker_thread.h"

namespace zev::utility {

// The `SerialProgrammingThread`: production programming on a thread of its own,
// fed through its queue by the EEPROM page (program, stop) and the device watch
// (device connected). Armed when it starts; it ends on the stop command. Register it
// with the shell's workers for as long as it lives.
class SerialProgrammingThread {
 public:
  SerialProgrammingThread(LibContext& ctx, SerialProgrammingPage& page, WriteClock clock = LocalTimeNow)
      : programmer_(ctx, page, std::move(clock)), worker_("SerialProgrammingThread", [this](SerialCommand& command,
                                                                                         WorkerStop& stop) {
          if (!programmer_.Handle(command, stop)) worker_.RequestStop();
        }) {
    worker_.Start();
  }

  void Post(SerialCommand command) { worker_.Post(std::move(command)); }
  uint32_t state() const { return programmer_.state(); }
  std::u16string LastProgrammed() const { return programmer_.LastProgrammed(); }
  StoppableThread& thread() { return worker_; }
  WorkerStop& stop() { return worker_.stop(); }

 private:
  SerialProgrammer programmer_;
  WorkerThread<SerialCommand> worker_;
};

}  // namespace zev::utility
