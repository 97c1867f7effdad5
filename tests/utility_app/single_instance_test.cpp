// One copy per machine: a second start, also by another user and also over a lock
// file another user left, shows the instance message, opens no window and leaves the
// first copy as it was. The second start is a child process (this program in its
// second-start role, see qt_test_main.cpp); the first is this process.
#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "ZEVUtility/core/instance_lock.h"
#include "tests/utility_app/utility_app_support.h"

namespace zev::utility::testing {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr char kInstanceMessage[] = "Another Instance of Application is already Running";

struct ChildResult {
  int exitCode = -1;
  std::string output;
};

// This program in its second-start role, as `uid` (the current user when -1); the
// first copy's event loop keeps running meanwhile.
ChildResult StartSecondCopy(const std::string& lockDirectory, uid_t uid = static_cast<uid_t>(-1)) {
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  const std::string role = std::string(kSecondStartRole) + "=" + lockDirectory;
  std::vector<std::string> environment = {role, "QT_QPA_PLATFORM=offscreen", "HOME=/nonexistent", "PATH=/usr/bin:/bin"};
  if (const char* asan = std::getenv("ASAN_OPTIONS")) environment.push_back(std::string("ASAN_OPTIONS=") + asan);
  if (const char* tsan = std::getenv("TSAN_OPTIONS")) environment.push_back(std::string("TSAN_OPTIONS=") + tsan);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // Only system calls from here on: the parent has threads.
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    if (chdir("/") != 0) _exit(120);
    if (uid != static_cast<uid_t>(-1)) {
      if (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0) _exit(121);
    }
    execve(exe.c_str(), argv, envp.data());
    _exit(127);
  }
  close(pipeFds[1]);
  ChildResult result;
  while (true) {
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (poll(&fd, 1, 10) > 0) {
      char buffer[4096];
      const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      result.output.append(buffer, static_cast<size_t>(got));
    }
    QCoreApplication::processEvents();
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// A lock directory every user may use, as /run/lock is.
struct SharedLockDirectory {
  SharedLockDirectory() { fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit); }
  std::string path() const { return dir.path().string(); }
  std::string lockFile() const { return dir.File(InstanceLock::kFileName); }
  zev::testing::TempDir dir;
};

void ExpectRefusedWithoutWindow(const ChildResult& second) {
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_THAT(second.output, HasSubstr(std::string("message: ") + kInstanceMessage));
  EXPECT_THAT(second.output, ::testing::Not(HasSubstr("window opened")));
}

// The first copy runs RunZevUtility in this process; while its window is up, `second`
// starts the second copy. Afterwards the first copy still works.
void WithFirstCopy(const std::string& lockDirectory, const std::function<void()>& second) {
  UtilityRig rig;  // adapters, prompts and start folder of the first copy
  UtilityLaunch launch;
  launch.backend = &rig.sim().backend;
  launch.prompts = &rig.prompts;
  launch.diag = &rig.diag;
  launch.lockDirectory = lockDirectory;
  bool ran = false;
  launch.whileRunning = [&](CZEVUtilityDlg& window) {
    ran = true;
    second();
    EXPECT_TRUE(window.isVisible());
    window.sheet()->setCurrentIndex(kAudioPage);
    EXPECT_EQ(rig.sim().trace().Writes(0x9034, 0x9034).back().second, 0u) << "the first copy still drives its adapter";
  };
  EXPECT_EQ(RunZevUtility(launch), 0);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(rig.Messages().empty()) << "the first copy saw nothing of it";
}

TEST(SingleInstance, ASecondStartShowsTheMessageAndNoWindow) {
  SharedLockDirectory lock;
  WithFirstCopy(lock.path(), [&] { ExpectRefusedWithoutWindow(StartSecondCopy(lock.path())); });
  // With the first copy gone the next start runs.
  const ChildResult later = StartSecondCopy(lock.path());
  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_THAT(later.output, HasSubstr("window opened"));
}

TEST(SingleInstance, AnotherUsersSecondStartIsRefusedToo) {
  if (geteuid() != 0) GTEST_SKIP() << "starting a copy as another user needs root";
  SharedLockDirectory lock;
  WithFirstCopy(lock.path(), [&] { ExpectRefusedWithoutWindow(StartSecondCopy(lock.path(), kOtherUser)); });
}

// A lock file another user's copy created earlier (with that user's umask) does not
// stop this user's first start, and the next start is still refused; one that this
// user may not even open counts as held.
TEST(SingleInstance, ALockFileOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root";
  SharedLockDirectory lock;
  std::ofstream(lock.lockFile()).close();
  ASSERT_EQ(chown(lock.lockFile().c_str(), kOtherUser, kOtherUser), 0);
  fs::permissions(lock.lockFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::others_read);
  WithFirstCopy(lock.path(), [&] {
    ExpectRefusedWithoutWindow(StartSecondCopy(lock.path(), kOtherUser));
    ExpectRefusedWithoutWindow(StartSecondCopy(lock.path()));
  });

  ASSERT_EQ(chown(lock.lockFile().c_str(), 0, 0), 0);
  fs::permissions(lock.lockFile(), fs::perms::owner_read | fs::perms::owner_write);
  const ChildResult denied = StartSecondCopy(lock.path(), kOtherUser);
  ExpectRefusedWithoutWindow(denied);
  EXPECT_THAT(denied.output, HasSubstr("exists and cannot be opened by this user"));
}

TEST(SingleInstance, ALockFileThatIsASymbolicLinkIsNotFollowed) {
  SharedLockDirectory lock;
  const std::string victim = lock.dir.File("victim");
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, lock.lockFile());
  const ChildResult second = StartSecondCopy(lock.path());
  ExpectRefusedWithoutWindow(second);
  EXPECT_THAT(second.output, HasSubstr("is a symbolic link (not followed)"));
  EXPECT_EQ(fs::file_size(victim), 4u);
}

}  // namespace
}  // namespace zev::utility::testing
