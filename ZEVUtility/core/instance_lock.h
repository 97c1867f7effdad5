#pragma once

#include <string>

namespace zev::utility {

// One copy of the program per machine, across users: an exclusive flock on a lock
// file in a machine-wide directory. The file is created with mode 0666 whatever the
// umask, so every user can open it later, and it is never opened through a symbolic
// link. The lock goes with the process, so a crashed copy leaves nothing to clean up.
class InstanceLock {
 public:
  enum class Result {
    Acquired,
    HeldElsewhere,  // another copy holds it, or the file exists but this user may not open it
    Refused,        // the lock cannot be used (a symbolic link, not a regular file, no directory)
  };

  static constexpr char kFileName[] = "zev-eeprom-app.lock";
  // $ZEV_UTILITY_LOCK_DIR when set (tests), else /run/lock when it is a directory,
  // else /tmp.
  static std::string DefaultDirectory();

  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock in `directory`; for any result but Acquired, `why` says what was
  // found.
  Result Acquire(const std::string& directory, std::string* why);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace zev::utility
