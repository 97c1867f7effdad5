/*
 * Checks WriteFileAtomically on a real temporary folder: it creates and replaces regular files
 * whole, keeps or adjusts permissions, and follows symbolic links. It refuses folders, FIFOs,
 * device nodes and unusable paths. Each call returns a FileWriteResult whose failure kind and
 * error text the tests match, and Names is used afterwards to show no stray temporary file remains
 * beside the target. PermissionChecksApply lowers root's permission-bypass capabilities around the
 * refusal cases so they fail for root as for any user. A file size limit makes a write fail part
 * way.
 */
#include "device/core/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace zev {
namespace {

namespace fs = std::filesystem;
using zev::testing::ReadFileBytes;
using zev::testing::TempDir;

// Eight bytes against three, so replacing old by new shows a longer file is cut to the new length,
// and writing the eight bytes overruns the four-byte size limit used below.
const std::vector<uint8_t> kOld = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<uint8_t> kNew = {0xA5, 0x00, 0xFF};

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // Keeps only the permission, set-id and sticky bits, dropping the file type bits.
  return st.st_mode & 07777;
}

// The names in a folder, to show that no temporary file was left behind.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Root passes every permission check through CAP_DAC_OVERRIDE; this lowers it for
// the calling thread while the object lives, so a read-only folder refuses root too.
class PermissionChecksApply {
 public:
  PermissionChecksApply() {
    // Version 3 takes two data words, covering capabilities 0 to 63; a pid of 0 names the calling
    // thread.
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    // If the capabilities cannot be read, nothing is lowered, and the destructor then leaves them
    // alone.
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // Only the effective set changes; the permitted set is kept, so the saved effective set can be
    // restored later.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~PermissionChecksApply() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

TEST(AtomicFile, WritesNewFilesAndReplacesOldOnes) {
  TempDir dir;
  const fs::path file = dir.path() / "image.bin";

  // umask returns the previous mask, restored right after so later files are unaffected; with 022
  // a fresh file is expected to be 0644.
  const mode_t mask = umask(022);
  ASSERT_TRUE(WriteFileAtomically(file, kOld).ok());
  umask(mask);
  EXPECT_EQ(ReadFileBytes(file), kOld);
  EXPECT_EQ(ModeOf(file), 0644u);

  // Shorter content replaces longer content whole; the permissions stay.
  fs::permissions(file, fs::perms(0640));
  ASSERT_TRUE(WriteFileAtomically(file, kNew).ok());
  EXPECT_EQ(ReadFileBytes(file), kNew);
  EXPECT_EQ(ModeOf(file), 0640u);

  // A read-only image file is made writable for its owner when it is rewritten.
  fs::permissions(file, fs::perms(0444));
  ASSERT_TRUE(WriteFileAtomically(file, kOld).ok());
  EXPECT_EQ(ReadFileBytes(file), kOld);
  EXPECT_EQ(ModeOf(file), 0644u);

  // An empty vector must give an empty file rather than leave the old content.
  ASSERT_TRUE(WriteFileAtomically(file, {}).ok());
  EXPECT_TRUE(ReadFileBytes(file).empty());
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"image.bin"});
}

TEST(AtomicFile, NonAsciiNamesArriveExactly) {
  TempDir dir;
  const std::string name = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80.bin";  // Größe € 😀.bin
  ASSERT_TRUE(WriteFileAtomically(dir.path() / name, kNew).ok());
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{name});
  EXPECT_EQ(ReadFileBytes(dir.File(name)), kNew);
}

TEST(AtomicFile, LinksAreFollowed) {
  TempDir dir;
  const fs::path file = dir.path() / "real.bin";
  const fs::path link = dir.path() / "link.bin";
  ASSERT_TRUE(WriteFileAtomically(file, kOld).ok());
  fs::create_symlink("real.bin", link);
  ASSERT_TRUE(WriteFileAtomically(link, kNew).ok());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(file), kNew);

  fs::create_symlink("nowhere.bin", dir.path() / "dangling.bin");
  // Following a dangling link would mean creating its target; this is refused as a creation
  // failure.
  EXPECT_EQ(WriteFileAtomically(dir.path() / "dangling.bin", kNew).failure, FileWriteResult::Failure::kCreate);
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere.bin"));
}

TEST(AtomicFile, RefusesWithoutTouchingAnything) {
  TempDir dir;
  const fs::path readOnly = dir.path() / "read-only";
  fs::create_directory(readOnly);
  ASSERT_TRUE(WriteFileAtomically(readOnly / "image.bin", kOld).ok());
  fs::permissions(readOnly, fs::perms(0555));
  fs::create_directory(dir.path() / "folder.bin");
  ASSERT_EQ(mkfifo((dir.path() / "fifo.bin").c_str(), 0644), 0);

  struct Case {
    const char* what;
    fs::path path;
    const char* reason;
  };
  const Case cases[] = {
      {"folder that does not exist", dir.path() / "missing" / "image.bin", "No such file or directory"},
      {"read-only folder", readOnly / "image.bin", "Permission denied"},
      {"target is a folder", dir.path() / "folder.bin", "Is a directory"},
      {"target is a FIFO", dir.path() / "fifo.bin", "not a regular file"},
      {"empty path", fs::path(), "Invalid argument"},
  };
  for (const Case& c : cases) {
    FileWriteResult result;
    {
      // Lowered only around the call, so the setup and the checks after it run with full rights.
      PermissionChecksApply asUser;
      result = WriteFileAtomically(c.path, kNew);
    }
    EXPECT_EQ(result.failure, FileWriteResult::Failure::kCreate) << c.what;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
    // The error text is expected to name the folder the file would be created in.
    EXPECT_NE(result.error.find(c.path.parent_path().string()), std::string::npos) << c.what << ": " << result.error;
  }
  EXPECT_EQ(ReadFileBytes(readOnly / "image.bin"), kOld);
  EXPECT_EQ(Names(readOnly), std::vector<std::string>{"image.bin"});
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder.bin"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"fifo.bin", "folder.bin", "read-only"}));
  // Deleting an entry needs write permission on its folder, so this restores it before the
  // temporary folder is removed.
  fs::permissions(readOnly, fs::perms(0755));
}

// A device node in the target's place (a capture or a save aimed at /dev/null) is left
// as it is: replacing it by a regular file would break every program that uses it.
TEST(AtomicFile, LeavesADeviceNodeInPlace) {
  TempDir dir;
  const fs::path node = dir.path() / "null";
  // Making a character device needs privilege, so without it the test is skipped.
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node here";
  const fs::path link = dir.path() / "link.bin";
  fs::create_symlink(node, link);
  for (const fs::path& target : {node, link}) {
    const FileWriteResult result = WriteFileAtomically(target, kNew);
    EXPECT_EQ(result.failure, FileWriteResult::Failure::kCreate) << target;
    EXPECT_NE(result.error.find("not a regular file"), std::string::npos) << result.error;
  }
  EXPECT_TRUE(fs::is_character_file(node));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"link.bin", "null"}));
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  const fs::path file = dir.path() / "image.bin";
  ASSERT_TRUE(WriteFileAtomically(file, kNew).ok());
  // A file size limit below the new content stands in for a full disk: the write
  // stops part way with EFBIG (SIGXFSZ ignored).
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Four bytes lets the eight-byte kOld start and then stop with EFBIG; ignoring SIGXFSZ keeps the
  // process from being killed by that signal.
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileWriteResult result = WriteFileAtomically(file, kOld);
  // Both are restored before any check, so the test's own output is not limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);

  EXPECT_EQ(result.failure, FileWriteResult::Failure::kWrite);
  EXPECT_NE(result.error.find("File too large"), std::string::npos) << result.error;
  EXPECT_EQ(ReadFileBytes(file), kNew);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"image.bin"});
}

}  // namespace
}  // namespace zev
