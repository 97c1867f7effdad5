#pragma once

namespace zev::utility {

// The local date and time as the log stamps and names use them.
struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Where the log reads the time; tests install one that they set.
class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalTime Now() = 0;
};

// The system's local time.
LocalClock& SystemLocalClock();

}  // namespace zev::utility
