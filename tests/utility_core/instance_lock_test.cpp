/*
 * Tests the single-instance lock. Acquire takes a directory and works on the lock file named
 * kFileName inside it. It returns Acquired, HeldElsewhere or Refused, and fills a reason string
 * when it does not acquire. Release frees the lock for another holder. DefaultDirectory takes the
 * directory from ZEV_UTILITY_LOCK_DIR, otherwise /run/lock when that directory exists, otherwise
 * /tmp.
 */
#include "ZEVUtility/core/instance_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;
using Result = InstanceLock::Result;

// flock belongs to the open file, so a second lock object of this process stands in
// for a second copy of the program.
TEST(InstanceLock, OneHolderAtATime) {
  testing::TempDir dir;
  InstanceLock first;
  InstanceLock second;
  std::string why;
  ASSERT_EQ(first.Acquire(dir.path().string(), &why), Result::Acquired) << why;
  EXPECT_EQ(second.Acquire(dir.path().string(), &why), Result::HeldElsewhere);
  EXPECT_THAT(why, HasSubstr("held by another copy"));
  // The same object that was turned away can retry and succeed once the lock is released.
  first.Release();
  EXPECT_EQ(second.Acquire(dir.path().string(), &why), Result::Acquired) << why;
}

TEST(InstanceLock, CreatedForEveryUserWhateverTheUmask) {
  testing::TempDir dir;
  // Umask 077 would strip group and other bits. The lock file must still end up 0666 so copies run
  // by any user can open it.
  const mode_t before = umask(077);
  InstanceLock lock;
  std::string why;
  const Result result = lock.Acquire(dir.path().string(), &why);
  // The umask is restored before any assertion, so a failed check cannot leave it changed for
  // later tests.
  umask(before);
  ASSERT_EQ(result, Result::Acquired) << why;
  struct stat info {};
  ASSERT_EQ(stat(dir.File(InstanceLock::kFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666u);
}

TEST(InstanceLock, RefusesWhatIsNotItsOwnRegularFile) {
  struct Case {
    const char* name;
    std::function<void(const testing::TempDir&, const std::string& lockPath)> plant;
    const char* why;
  };
  // Each case plants something at the lock path before Acquire. Every one must be refused with its
  // reason.
  const Case cases[] = {
      {"symbolic link to a file",
       [](const testing::TempDir& dir, const std::string& path) {
         std::ofstream(dir.File("victim")).put('x');
         // The link points to a real file and is still refused, because links are not followed.
         fs::create_symlink(dir.File("victim"), path);
       },
       "is a symbolic link (not followed)"},
      {"dangling symbolic link",
       [](const testing::TempDir& dir, const std::string& path) { fs::create_symlink(dir.File("nowhere"), path); },
       "is a symbolic link (not followed)"},
      {"FIFO", [](const testing::TempDir&, const std::string& path) { mkfifo(path.c_str(), 0666); },
       "is not a regular file"},
      {"directory", [](const testing::TempDir&, const std::string& path) { fs::create_directory(path); },
       "is not a regular file"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string path = dir.File(InstanceLock::kFileName);
    c.plant(dir, path);
    InstanceLock lock;
    std::string why;
    EXPECT_EQ(lock.Acquire(dir.path().string(), &why), Result::Refused) << c.name;
    EXPECT_THAT(why, HasSubstr(c.why)) << c.name;
  }
  testing::TempDir dir;
  InstanceLock lock;
  std::string why;
  // A lock directory that does not exist is refused with the system's error text.
  EXPECT_EQ(lock.Acquire(dir.File("missing"), &why), Result::Refused);
  EXPECT_THAT(why, HasSubstr("No such file or directory"));
}

TEST(InstanceLock, DirectoryFromTheEnvironmentElseMachineWide) {
  const char* saved = std::getenv("ZEV_UTILITY_LOCK_DIR");
  // The value is copied because the pointer from getenv may not stay valid after setenv or
  // unsetenv.
  const std::string restore = saved != nullptr ? saved : "";
  setenv("ZEV_UTILITY_LOCK_DIR", "/somewhere/else", 1);
  EXPECT_EQ(InstanceLock::DefaultDirectory(), "/somewhere/else");
  unsetenv("ZEV_UTILITY_LOCK_DIR");
  // The fallback depends on the machine, so the expected value is worked out the same way.
  EXPECT_EQ(InstanceLock::DefaultDirectory(), fs::is_directory("/run/lock") ? "/run/lock" : "/tmp");
  // The variable is put back only if it was set before; otherwise it stays unset.
  if (saved != nullptr) setenv("ZEV_UTILITY_LOCK_DIR", restore.c_str(), 1);
}

}  // namespace
}  // namespace zev::utility
