/*
 * Tests RunEepromOperation against a simulated adapter. Bench builds a utility-variant rig, loads
 * the part with given bytes and opens the device. It also sets the known EEPROM size from the part
 * and supplies a clock with a fixed time. RecordingHost answers the byte-entry and file dialogs
 * from script fields and records every status and log text separately. Each test runs one
 * operation (read, save, write byte, write file or erase) and checks the result, the exact texts
 * and the part's bytes afterwards. The last test checks ImageFileReader on files that change after
 * they are opened.
 */
#include "ZEVUtility/core/eeprom_worker_operations.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "ZEVUtility/core/image_file_reader.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/eeprom/eeprom_size.h"
#include "sim/units/eeprom_unit.h"
#include "tests/support/sim_rig.h"
#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

using testing::TempDir;

// 77 dashes and CRLF: the separator line around every dump.
const std::u16string kDashes = std::u16string(77, u'-') + u"\r\n";

// Records what an operation reports and answers its dialogs from a script.
class RecordingHost final : public EepromOperationHost {
 public:
  // Status and log are kept apart because some operations report different text to each.
  void Report(std::u16string_view status, std::u16string_view log) override {
    statuses.emplace_back(status);
    logs.emplace_back(log);
  }
  // An empty optional stands for a dialog the user cancelled; the operation then returns
  // kCancelled and reports nothing.
  std::optional<ByteEntry> AskByteEntry() override { return byteEntry; }
  std::optional<std::u16string> AskImageFile() override { return imageFile; }
  void FileTooBig() override { ++tooBigBoxes; }

  std::optional<ByteEntry> byteEntry;
  std::optional<std::u16string> imageFile;
  std::vector<std::u16string> statuses;
  std::vector<std::u16string> logs;
  int tooBigBoxes = 0;
};

class FixedClock final : public LocalClock {
 public:
  // The fixed time makes the write-file report exact: it must read "Write Time: 4/3/2026, 5:6:7".
  LocalTime Now() override { return {2026, 3, 4, 5, 6, 7, 0}; }
};

// Byte i is (i × 7 + 3) mod 256, so the first bytes are 03 0A 11 18, as the read test's first row
// expects. Index 37 wraps: 262 mod 256 = 6.
std::vector<uint8_t> Pattern(uint32_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

// A utility-variant rig whose adapter has a part of `size` bytes holding `content`.
struct Bench {
  explicit Bench(std::vector<uint8_t> content)
      : rig(sim::ChipVariant::SiliconRev1(), 1, Variant::Utility) {
    rig.adapter().eeprom().Assign(std::move(content));
    dev = rig.Open();
    // Taking the known size from the part makes the write-file size check pass unless a test
    // overrides it.
    settings.knownEepromSize = rig.adapter().eeprom().size();
    settings.clock = &clock;
  }
  OperationResult Run(EepromOperation op, OperationProgress& progress = NoProgress()) {
    return RunEepromOperation(dev, op, settings, host, progress);
  }
  std::vector<uint8_t> Eeprom() { return rig.adapter().eeprom().Copy(); }

  testing::SimRig rig;
  UsbDevice* dev = nullptr;
  FixedClock clock;
  EepromOperationSettings settings;
  RecordingHost host;
};

TEST(EepromReadOperation, DumpsEveryPartSizeWithItsClosingLabel) {
  struct Case {
    uint32_t size;
    std::u16string lastRow;   // the last full row's label
    std::u16string endLabel;  // the bare label after it
  } cases[] = {{128, u"070|  ", u"080|  "}, {256, u"0F0|  ", u"100|  "}, {512, u"1F0|  ", u"200|  "}};
  for (const Case& c : cases) {
    Bench bench(Pattern(c.size));
    ASSERT_EQ(bench.Run(EepromOperation::kRead), OperationResult::kPassed) << c.size;
    ASSERT_EQ(bench.host.statuses.size(), 1u);
    const std::u16string& text = bench.host.statuses[0];
    EXPECT_EQ(bench.host.logs[0], text);
    const std::u16string head = u"Successfully read The EEPROM contents\r\nEEPROM Size : " +
                                FromUtf8(std::to_string(c.size)) + u" Bytes\r\nEEPROM contents::\r\n" + kDashes +
                                u"000|  03 0A 11 18 1F 26 2D 34    3B 42 49 50 57 5E 65 6C    \r\n010|  ";
    EXPECT_EQ(text.substr(0, head.size()), head) << c.size;
    EXPECT_NE(text.find(u"\r\n" + c.lastRow), std::u16string::npos) << c.size;
    EXPECT_TRUE(text.ends_with(u"\r\n" + c.endLabel + u"\r\n" + kDashes)) << c.size;
    EXPECT_EQ(text.find(u"\r\n" + c.endLabel + u"0"), std::u16string::npos) << c.size;  // nothing past the end
  }
}

TEST(EepromReadOperation, FailuresReportTheirStep) {
  {
    Bench bench(Pattern(256));
    // A stuck busy flag makes the size measurement, the read's first step, fail.
    bench.rig.chip().Find<sim::EepromUnit>()->stuckBusy = true;
    EXPECT_EQ(bench.Run(EepromOperation::kRead), OperationResult::kFailed);
    EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"Failed to calculate EEPROM size\r\n"});
  }
  {
    Bench bench(Pattern(256));
    bench.rig.adapter().Unplug();
    EXPECT_EQ(bench.Run(EepromOperation::kRead), OperationResult::kFailed);
    EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"Failed to calculate EEPROM size\r\n"});
  }
}

// The read stops between runs when asked, and says how far it got.
TEST(EepromReadOperation, HonoursAStopAndReportsProgress) {
  struct StopAfter final : OperationProgress {
    void Begin(uint64_t total) override { this->total = total; }
    void Advance(uint64_t units) override { done += units; }
    // Progress is counted in bytes. With stopAt 128 the stop is seen once done reaches 128, and
    // the read ends there with kFailed.
    bool StopRequested() override { return done >= stopAt; }
    uint64_t total = 0, done = 0, stopAt = 0;
  };
  Bench bench(Pattern(512));
  StopAfter full;
  full.stopAt = UINT64_MAX;
  ASSERT_EQ(bench.Run(EepromOperation::kRead, full), OperationResult::kPassed);
  EXPECT_EQ(full.total, 512u);
  EXPECT_EQ(full.done, 512u);

  StopAfter early;
  early.stopAt = 128;
  EXPECT_EQ(bench.Run(EepromOperation::kRead, early), OperationResult::kFailed);
  EXPECT_EQ(early.done, 128u);
  // The host is reused across both runs, so the stop's text is the last status.
  EXPECT_EQ(bench.host.statuses.back(), u"Failed to read EEPROM contents\r\n");
}

TEST(EepromSaveOperation, SavesTheBytesAndNamesTheFile) {
  Bench bench(Pattern(256));
  TempDir dir;
  // The name with a non-ASCII character must round-trip through FromUtf8 into the reported text
  // unchanged.
  const std::string path = dir.File("r\u00E9port.bin");  // a non-ASCII name is kept exactly
  bench.settings.targetPath = FromUtf8(path);
  ASSERT_EQ(bench.Run(EepromOperation::kSave), OperationResult::kPassed);
  EXPECT_EQ(testing::ReadFileBytes(path), Pattern(256));
  EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"EEPROM content successfully saved in a bin file.\r\n"
                                                             u"Please check file '" +
                                                             FromUtf8(path) + u"'.\r\n"});
}

// A save that fails keeps an existing file whole and says so.
TEST(EepromSaveOperation, FailuresLeaveTheOldFileAndReport) {
  TempDir dir;
  const std::vector<uint8_t> old = {1, 2, 3};
  struct Case {
    const char* what;
    std::string path;
    bool unplug;
    std::vector<std::u16string> statuses;
    std::vector<std::u16string> logs;
  } cases[] = {
      {"folder missing", dir.File("none/Eeprom.bin"), false, {u"Failed to create binary file\r\n"}, {}},
      {"target is a folder", dir.File("folder"), false, {u"Failed to create binary file\r\n"}, {}},
      {"adapter gone", dir.Write("old.bin", old), true, {u"Failed to calculate EEPROM size\r\n"}, {}},
  };
  // dir.File only builds a path, so the folder can be created after the cases and before any run.
  std::filesystem::create_directory(dir.File("folder"));
  for (Case& c : cases) {
    Bench bench(Pattern(256));
    bench.settings.targetPath = FromUtf8(c.path);
    if (c.unplug) bench.rig.adapter().Unplug();
    EXPECT_EQ(bench.Run(EepromOperation::kSave), OperationResult::kFailed) << c.what;
    EXPECT_EQ(bench.host.statuses, c.statuses) << c.what;
  }
  // Only the "adapter gone" case had an old file, and it must keep its bytes.
  EXPECT_EQ(testing::ReadFileBytes(dir.File("old.bin")), old);
  // A failed save must not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(dir.File("none")));
}

// The EEPROM read fails after the size was measured: both texts in the status, the
// read failure alone in the log, the old file untouched.
TEST(EepromSaveOperation, ReadFailureKeepsTheOldFile) {
  TempDir dir;
  const std::vector<uint8_t> old = {9, 9};
  const std::string path = dir.Write("keep.bin", old);
  Bench bench(Pattern(256));
  bench.settings.targetPath = FromUtf8(path);
  struct LoseAdapterAfterMeasuring final : OperationProgress {
    explicit LoseAdapterAfterMeasuring(sim::SimAdapter& a) : adapter(a) {}
    // Unplugging at Begin lets the size measurement succeed and makes the read that follows fail.
    void Begin(uint64_t) override { adapter.Unplug(); }
    sim::SimAdapter& adapter;
  } lose(bench.rig.adapter());
  EXPECT_EQ(bench.Run(EepromOperation::kSave, lose), OperationResult::kFailed);
  EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"Failed to save EEPROM content in binary file\r\n"
                                                             u"Failed to read EEPROM contents\r\n"});
  EXPECT_EQ(bench.host.logs, std::vector<std::u16string>{u"Failed to read EEPROM contents\r\n"});
  EXPECT_EQ(testing::ReadFileBytes(path), old);
}

// A disk that fills up while the file is written (a file size limit of 100 bytes
// here): "Failed to save EEPROM content in binary file", result Failed, and the file
// that was there keeps its bytes.
int SaveIntoFullDisk(const std::string& path) {
  Bench bench(Pattern(256));
  bench.settings.targetPath = FromUtf8(path);
  // SIGXFSZ is ignored so that going past the file size limit makes the write fail instead of
  // killing the process.
  signal(SIGXFSZ, SIG_IGN);
  // The 100-byte limit is smaller than the 256-byte image, so the write cannot finish.
  const rlimit limit{100, 100};
  setrlimit(RLIMIT_FSIZE, &limit);
  const bool failed = bench.Run(EepromOperation::kSave) == OperationResult::kFailed;
  const bool text = bench.host.statuses == std::vector<std::u16string>{u"Failed to save EEPROM content in binary file\r\n"};
  const bool kept = testing::ReadFileBytes(path) == std::vector<uint8_t>(50, 7);
  // Each failed check sets its own bit, so the exit code names the checks that failed: a wrong
  // text alone gives 2.
  return (failed ? 0 : 1) | (text ? 0 : 2) | (kept ? 0 : 4);
}

TEST(EepromSaveOperation, FullDiskIsReportedAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.Write("old.bin", std::vector<uint8_t>(50, 7));
  // EXPECT_EXIT runs the save in a child process, so the lowered limit and the ignored signal
  // never reach the test process. The parent then checks the file itself.
  EXPECT_EXIT(std::_Exit(SaveIntoFullDisk(path)), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(testing::ReadFileBytes(path), std::vector<uint8_t>(50, 7));
}

TEST(EepromSaveOperation, ReadOnlyFolderFailsToCreate) {
  // Root ignores folder permissions, so the create would not fail.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  std::filesystem::create_directory(dir.File("ro"));
  chmod(dir.File("ro").c_str(), 0555);
  Bench bench(Pattern(128));
  bench.settings.targetPath = FromUtf8(dir.File("ro/Eeprom.bin"));
  EXPECT_EQ(bench.Run(EepromOperation::kSave), OperationResult::kFailed);
  EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"Failed to create binary file\r\n"});
  // Write permission is given back so the temporary folder can be removed.
  chmod(dir.File("ro").c_str(), 0755);
}

TEST(EepromWriteByteOperation, WritesTheEntryOrCancels) {
  Bench bench(Pattern(512));
  // The entry writes 0x5A at 0x1FF, the last byte of the 512-byte part.
  bench.host.byteEntry = ByteEntry{0x5A, 0x1FF};
  ASSERT_EQ(bench.Run(EepromOperation::kWriteByte), OperationResult::kPassed);
  EXPECT_EQ(bench.Eeprom()[0x1FF], 0x5A);
  EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"Successfully written byte in EEPROM\r\n"});
  // After the write, the part must be left with writes disabled.
  EXPECT_FALSE(bench.rig.chip().Find<sim::EepromUnit>()->writesEnabled());

  bench.host.byteEntry.reset();
  bench.host.statuses.clear();
  EXPECT_EQ(bench.Run(EepromOperation::kWriteByte), OperationResult::kCancelled);
  EXPECT_TRUE(bench.host.statuses.empty());

  bench.host.byteEntry = ByteEntry{1, 2};
  // The adapter is unplugged, so the write fails and its text is reported.
  bench.rig.adapter().Unplug();
  EXPECT_EQ(bench.Run(EepromOperation::kWriteByte), OperationResult::kFailed);
  EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"Failed to write in EEPROM\r\n"});
}

TEST(EepromWriteFileOperation, ShortFileIsPaddedWithErasedBytesAndVerified) {
  Bench bench(Pattern(256));
  TempDir dir;
  const std::vector<uint8_t> file(100, 0x42);
  const std::string path = dir.Write("short.bin", file);
  bench.host.imageFile = FromUtf8(path);
  ASSERT_EQ(bench.Run(EepromOperation::kWriteFile), OperationResult::kPassed);
  // A 100-byte file fills 0x00–0x63 with 0x42, and the rest stays at the erased value 0xFF.
  std::vector<uint8_t> expected(256, 0xFF);
  std::fill_n(expected.begin(), 100, 0x42);
  EXPECT_EQ(bench.Eeprom(), expected);
  ASSERT_EQ(bench.host.statuses.size(), 1u);
  const std::u16string source = u"Source bin file:: " + FromUtf8(path) + u"\r\n";
  const std::u16string size = u"EEPROM Size : 256 Bytes, Data written from bin File :: 100 (initial)Bytes \r\n";
  // The status repeats the verification line and ends with the new contents dump. The log starts
  // with the shorter form checked below.
  EXPECT_TRUE(bench.host.statuses[0].starts_with(
      u"Write EEPROM from binary file completed successfully\r\nEEPROM contents verified successfully\r\n" + source +
      u"EEPROM contents verified successfully\r\nWrite Time: 4/3/2026, 5:6:7\r\n" + size +
      u"New EEPROM contents are::\r\n" + kDashes + u"000|  42 42"));
  EXPECT_TRUE(bench.host.logs[0].starts_with(u"Write EEPROM from binary file completed successfully\r\n" + source +
                                             u"EEPROM contents verified successfully\r\n" + size));
  // Row 060 covers 0x60–0x6F. Bytes 0x60–0x63 (96–99) come from the file, and 0x64 (byte 100)
  // onward is padding, hence four 42s and then FF.
  EXPECT_NE(bench.host.logs[0].find(u"\r\n060|  42 42 42 42 FF FF"), std::u16string::npos);
}

TEST(EepromWriteFileOperation, WholeFileSizeLineHasNoInitial) {
  Bench bench(Pattern(128));
  TempDir dir;
  bench.host.imageFile = FromUtf8(dir.Write("full.bin", std::vector<uint8_t>(128, 0x11)));
  ASSERT_EQ(bench.Run(EepromOperation::kWriteFile), OperationResult::kPassed);
  // A file that fills the whole part has no "(initial)" in its size line.
  EXPECT_NE(bench.host.logs[0].find(u"EEPROM Size : 128 Bytes, Data written from bin File :: 128 Bytes \r\n"),
            std::u16string::npos);
}

// Files that must not be written, each with its text; the EEPROM keeps its bytes.
TEST(EepromWriteFileOperation, BadFilesAreRefusedAndNothingIsWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  mkfifo(dir.File("fifo").c_str(), 0600);
  const std::string unreadable = dir.Write("unreadable.bin", std::vector<uint8_t>(10, 1));
  // Mode 0 makes the file unreadable to anyone but root, so its case runs only for other users.
  chmod(unreadable.c_str(), 0);
  const std::string sparse = dir.File("sparse.bin");
  {
    const int fd = open(sparse.c_str(), O_CREAT | O_WRONLY, 0600);
    // The file's size alone is far larger than the part, so it must be refused with the too-big
    // box without reading 3 GiB.
    ASSERT_EQ(ftruncate(fd, off_t{3} << 30), 0);  // 3 GiB, no blocks
    close(fd);
  }
  struct Case {
    std::string path;
    std::u16string text;
    int tooBigBoxes;
  } cases[] = {
      {dir.File("folder"), u"Failed to open binary file\r\n", 0},
      {dir.File("fifo"), u"Failed to open binary file\r\n", 0},
      {dir.File("missing.bin"), u"Failed to open binary file\r\n", 0},
      {dir.Write("empty.bin", {}), u"Failed to read binary File\r\n", 0},
      {dir.Write("big.bin", std::vector<uint8_t>(300, 1)), u"Write EEPROM from binary file failed. Selected file is "
                                                           u"bigger than EEPROM size.\r\n", 1},
      {sparse, u"Write EEPROM from binary file failed. Selected file is bigger than EEPROM size.\r\n", 1},
  };
  for (const Case& c : cases) {
    Bench bench(Pattern(256));
    bench.host.imageFile = FromUtf8(c.path);
    EXPECT_EQ(bench.Run(EepromOperation::kWriteFile), OperationResult::kFailed) << c.path;
    EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{c.text}) << c.path;
    EXPECT_EQ(bench.host.tooBigBoxes, c.tooBigBoxes) << c.path;
    // Each case gets a fresh bench, and the untouched pattern shows nothing was written.
    EXPECT_EQ(bench.Eeprom(), Pattern(256)) << c.path;
  }
  if (geteuid() != 0) {
    Bench bench(Pattern(256));
    bench.host.imageFile = FromUtf8(unreadable);
    EXPECT_EQ(bench.Run(EepromOperation::kWriteFile), OperationResult::kFailed);
    EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"Failed to open binary file\r\n"});
  }
}

TEST(EepromWriteFileOperation, SizeMustMatchTheKnownSize) {
  TempDir dir;
  // The write is refused before anything is written when the known size is 0, when it differs from
  // the 256-byte part, or when it is kEepromSizeFailed.
  for (uint32_t known : {0u, 128u, kEepromSizeFailed}) {
    Bench bench(Pattern(256));
    bench.settings.knownEepromSize = known;
    bench.host.imageFile = FromUtf8(dir.Write("a.bin", std::vector<uint8_t>(10, 1)));
    EXPECT_EQ(bench.Run(EepromOperation::kWriteFile), OperationResult::kFailed) << known;
    EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"Failed to calculate EEPROM size\r\n"}) << known;
    EXPECT_EQ(bench.Eeprom(), Pattern(256));
  }
}

TEST(EepromWriteFileOperation, MismatchOnReadBackFailsVerification) {
  Bench bench(Pattern(256));
  // The sim marks the cell at 0x20 dead, so reading back the all-zero image differs there and
  // verification fails.
  bench.rig.chip().Find<sim::EepromUnit>()->deadCells = {0x20};
  TempDir dir;
  bench.host.imageFile = FromUtf8(dir.Write("a.bin", std::vector<uint8_t>(256, 0x00)));
  EXPECT_EQ(bench.Run(EepromOperation::kWriteFile), OperationResult::kFailed);
  EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"Failed to verify EEPROM contents. Try again\r\n"});
}

TEST(EepromWriteFileOperation, CancelledDialogReportsNothing) {
  Bench bench(Pattern(256));
  // imageFile is left unset, so the file dialog counts as cancelled.
  EXPECT_EQ(bench.Run(EepromOperation::kWriteFile), OperationResult::kCancelled);
  EXPECT_TRUE(bench.host.statuses.empty());
}

TEST(EepromEraseOperation, ErasesEverythingOrSaysItFailed) {
  Bench bench(Pattern(512));
  ASSERT_EQ(bench.Run(EepromOperation::kErase), OperationResult::kPassed);
  EXPECT_EQ(bench.Eeprom(), std::vector<uint8_t>(512, 0xFF));
  EXPECT_EQ(bench.host.statuses, std::vector<std::u16string>{u"EEPROM Erase All operation successfully completed\r\n"});

  Bench lost(Pattern(512));
  // With the adapter gone, the erase reports its failure text.
  lost.rig.adapter().Unplug();
  EXPECT_EQ(lost.Run(EepromOperation::kErase), OperationResult::kFailed);
  EXPECT_EQ(lost.host.statuses, std::vector<std::u16string>{u"EEPROM Erase All operation failed\r\n"});
}

}  // namespace
}  // namespace zev::utility

namespace zev::utility {
namespace {

// A file that grows or shrinks between its opening and its reading is read as it is
// then; one that grew past the limit is not taken.
TEST(ImageFileReader, ReadsTheFileAsItIsWhenRead) {
  testing::TempDir dir;
  const std::string path = dir.Write("grows.bin", std::vector<uint8_t>(10, 1));
  ImageFileReader grows(path);
  ASSERT_TRUE(grows.open());
  // The size is taken when the file is opened, before the file is rewritten below.
  EXPECT_EQ(grows.size(), 10u);
  dir.Write("grows.bin", std::vector<uint8_t>(300, 2));
  std::vector<uint8_t> bytes;
  // By the time of the read the file has grown to 300 bytes, past the 256-byte limit, so it is not
  // taken.
  EXPECT_EQ(grows.Read(256, &bytes), ImageFileReader::ReadResult::kLonger);

  ImageFileReader exact(dir.Write("exact.bin", std::vector<uint8_t>(256, 3)));
  // A file of exactly the limit is accepted, so the limit is inclusive.
  EXPECT_EQ(exact.Read(256, &bytes), ImageFileReader::ReadResult::kOk);
  EXPECT_EQ(bytes, std::vector<uint8_t>(256, 3));

  ImageFileReader shrinks(dir.Write("shrinks.bin", std::vector<uint8_t>(100, 4)));
  dir.Write("shrinks.bin", {});
  // A file emptied after opening still reads kOk, with no bytes.
  EXPECT_EQ(shrinks.Read(256, &bytes), ImageFileReader::ReadResult::kOk);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace zev::utility
