/*
 * Exercises the file side of the operation log: how a date becomes a log file name, which existing
 * file is picked at start, how entries are written, and how a full file rolls over to the next
 * numbered name. Each test builds files of chosen sizes in a temporary folder, calls Select once
 * with a folder and a time, then Append with a header, a text, the moment and a folder source. It
 * then checks the path, the counter, the file sizes and the bytes. Failures go to the LogFile's
 * report callback, which the fixture collects so tests can assert on the single line each failure
 * produces.
 */
#include "ZEVUtility/core/log_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

constexpr LocalTime kFirstNovember{2011, 11, 1, 9, 5, 7, 30};
constexpr LocalTime kEleventhJanuary{2011, 1, 11, 23, 59, 59, 999};

// Creates an empty file and then extends it to the given size, so a test gets a file exactly at,
// under or over kLogFileLimit without writing its bytes.
void MakeFile(const std::string& path, uint64_t size) {
  std::ofstream(path, std::ios::binary).close();
  fs::resize_file(path, size);
}

std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// dir is declared before file, so the folder exists for the whole life of the LogFile. The
// callback keeps every report line, and FolderNow gives Append a source that always names the
// temporary folder.
struct Fixture {
  testing::TempDir dir;
  std::vector<std::string> reports;
  LogFile file{[this](const std::string& line) { reports.push_back(line); }};
  std::string In(const std::string& name) const { return dir.File(name); }
  std::function<std::string()> FolderNow() const {
    return [this] { return dir.path().string(); };
  }
};

// Month and day carry no leading zeros, so 2011-11-1 and 2011-1-11 both give 2011111 and share one
// file name; the numbered form adds _N after the date.
TEST(LogFileName, DateWithoutLeadingZeros) {
  EXPECT_EQ(LogFileName(kFirstNovember), "ZEVToolLog_2011111.txt");
  EXPECT_EQ(LogFileName(kEleventhJanuary), "ZEVToolLog_2011111.txt");
  EXPECT_EQ(LogFileName(LocalTime{2011, 3, 7}), "ZEVToolLog_201137.txt");
  EXPECT_EQ(NumberedLogFileName(LocalTime{2024, 12, 31}, 12), "ZEVToolLog_20241231_12.txt");
}

// The files there at start, by size (-1: none), and the file the selection uses.
struct SelectionCase {
  const char* name;
  int64_t first, one, two;
  std::string chosen;
  // Expected rollover counter: 0 for the plain name, N for the _N name.
  unsigned counter;
  uint64_t chosenSizeAfter;  // the chosen file is appended to, or created empty
};

// Test names say enough; gtest would otherwise dump the bytes.
void PrintTo(const SelectionCase& value, std::ostream* out) { *out << value.name; }

class LogFileSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(LogFileSelection, UsesTheFirstFileThatIsNotFull) {
  const SelectionCase& c = GetParam();
  Fixture f;
  const int64_t sizes[] = {c.first, c.one, c.two};
  const std::string names[] = {"ZEVToolLog_2011111.txt", "ZEVToolLog_2011111_1.txt", "ZEVToolLog_2011111_2.txt"};
  for (int i = 0; i < 3; ++i) {
    if (sizes[i] >= 0) MakeFile(f.In(names[i]), static_cast<uint64_t>(sizes[i]));
  }
  // kEleventhJanuary yields the name 2011111, the same date part as the files created above.
  f.file.Select(f.dir.path().string(), kEleventhJanuary);
  ASSERT_TRUE(f.file.on());
  EXPECT_EQ(f.file.path(), f.In(c.chosen));
  EXPECT_EQ(f.file.rolloverCounter(), c.counter);
  EXPECT_EQ(fs::file_size(f.In(c.chosen)), c.chosenSizeAfter) << "nothing is written at selection";
  // Every file that was not chosen must keep its size exactly.
  for (int i = 0; i < 3; ++i) {
    if (sizes[i] >= 0 && names[i] != c.chosen) {
      EXPECT_EQ(fs::file_size(f.In(names[i])), uint64_t(sizes[i]));
    }
  }
}

constexpr int64_t kFull = kLogFileLimit;
// kFull - 1 still has room, so the plain name is kept at its size. Exactly kFull counts as full
// and moves to _1, created empty. A plain file over the limit with _1 at 100 bytes reuses _1.
// While the plain file has room, the numbered files are not looked at.
INSTANTIATE_TEST_SUITE_P(
    Start, LogFileSelection,
    ::testing::Values(SelectionCase{"NoneYet", -1, -1, -1, "ZEVToolLog_2011111.txt", 0, 0},
                      SelectionCase{"OneByteShort", kFull - 1, -1, -1, "ZEVToolLog_2011111.txt", 0, kFull - 1},
                      SelectionCase{"ExactlyFull", kFull, -1, -1, "ZEVToolLog_2011111_1.txt", 1, 0},
                      SelectionCase{"FirstAndOneFull", kFull, kFull, -1, "ZEVToolLog_2011111_2.txt", 2, 0},
                      SelectionCase{"NumberedNotFull", kFull + 10, 100, -1, "ZEVToolLog_2011111_1.txt", 1, 100},
                      SelectionCase{"NumberedIgnoredWhileFirstHasRoom", 5, kFull, 5, "ZEVToolLog_2011111.txt", 0, 5}),
    [](const auto& info) { return info.param.name; });

TEST(LogFile, EntriesAreUtf16LeWithoutByteOrderMarkOldestFirst) {
  Fixture f;
  f.file.Select(f.dir.path().string(), kFirstNovember);
  // Header and text are written one after the other, with nothing inserted between appends, so the
  // file is the plain concatenation in call order.
  f.file.Append(u"\r\nA|\r\n", u"first\r\n", kFirstNovember, f.FolderNow());
  f.file.Append(u"\r\nB|\r\n", u"zweite \u00C4", kFirstNovember, f.FolderNow());
  EXPECT_EQ(Content(f.file.path()), Utf16Le(u"\r\nA|\r\nfirst\r\n\r\nB|\r\nzweite \u00C4"));
}

TEST(LogFile, AFullFileRollsOverToTheNextNumberWithTheDateOfThatMoment) {
  Fixture f;
  // Started before midnight with the day's file and _1 full: _2 is in use.
  MakeFile(f.In("ZEVToolLog_2011111.txt"), kFull);
  MakeFile(f.In("ZEVToolLog_2011111_1.txt"), kFull);
  f.file.Select(f.dir.path().string(), kEleventhJanuary);
  // Counter 2 comes from the two full files found at selection.
  ASSERT_EQ(f.file.rolloverCounter(), 2u);
  // _2 is resized after selection to one byte under the limit, so the next append still passes the
  // size check.
  MakeFile(f.In("ZEVToolLog_2011111_2.txt"), kFull - 1);
  f.file.Append(u"h", u"still fits", kEleventhJanuary, f.FolderNow());  // appended, now over the limit
  EXPECT_EQ(f.file.path(), f.In("ZEVToolLog_2011111_2.txt"));

  const LocalTime afterMidnight{2011, 1, 12, 0, 0, 1, 5};
  // The full check happens before this append. The new name takes the date of this moment,
  // 2011-1-12, and the counter rises to 3; the start date is not reused.
  f.file.Append(u"h", u"next day", afterMidnight, f.FolderNow());
  EXPECT_EQ(f.file.path(), f.In("ZEVToolLog_2011112_3.txt"));
  EXPECT_EQ(f.file.rolloverCounter(), 3u);
  EXPECT_EQ(Content(f.file.path()), Utf16Le(u"hnext day"));
  // The earlier append added "h" plus "still fits", 11 code units or 22 bytes, on top of kFull -
  // 1, and nothing came after it.
  EXPECT_EQ(fs::file_size(f.In("ZEVToolLog_2011111_2.txt")), uint64_t(kFull - 1 + 2 * 11));
}

TEST(LogFile, ARolloverFileThatCannotBeCreatedEndsFileLoggingForGood) {
  Fixture f;
  f.file.Select(f.dir.path().string(), kFirstNovember);
  // Making the selected file full forces the next Append to roll over.
  fs::resize_file(f.file.path(), kFull);
  fs::create_directory(f.In("ZEVToolLog_2011111_1.txt"));  // the next name is taken by a folder
  f.file.Append(u"h", u"lost", kFirstNovember, f.FolderNow());
  EXPECT_FALSE(f.file.on());
  EXPECT_EQ(f.file.path(), "");
  // Exactly one report, naming the rejected path with the system's error text and saying that file
  // logging is off.
  ASSERT_EQ(f.reports.size(), 1u);
  EXPECT_THAT(f.reports[0], HasSubstr("ZEVToolLog_2011111_1.txt: Is a directory; file logging is off"));
  // A later append neither retries the rollover nor writes to the old file, which stays at exactly
  // kFull bytes.
  f.file.Append(u"h", u"later", kFirstNovember, f.FolderNow());
  EXPECT_FALSE(f.file.on());
  EXPECT_EQ(fs::file_size(f.In("ZEVToolLog_2011111.txt")), uint64_t(kFull));
}

// Names that cannot be used at start: file logging is off and the reason is told.
TEST(LogFile, UnusableNamesTurnFileLoggingOff) {
  // Each case prepares the temporary folder, returns the folder to select in and gives a substring
  // that the single report must contain.
  struct Case {
    const char* name;
    std::function<std::string(Fixture&)> prepare;  // gives the folder to select in
    const char* report;
  };
  const Case cases[] = {
      {"folder is a file",
       [](Fixture& f) {
         MakeFile(f.In("plain"), 3);
         return f.In("plain");
       },
       "plain/ZEVToolLog_2011111.txt: Not a directory"},
      {"folder missing", [](Fixture& f) { return f.In("gone"); }, "No such file or directory"},
      {"name is a symbolic link",
       [](Fixture& f) {
         MakeFile(f.In("target.txt"), 0);
         fs::create_symlink(f.In("target.txt"), f.In("ZEVToolLog_2011111.txt"));
         return f.dir.path().string();
       },
       "ZEVToolLog_2011111.txt is a symbolic link (not followed); file logging is off"},
      {"dangling symbolic link",
       [](Fixture& f) {
         fs::create_symlink(f.In("elsewhere.txt"), f.In("ZEVToolLog_2011111.txt"));
         return f.dir.path().string();
       },
       "is a symbolic link (not followed)"},
      {"name is a FIFO",
       [](Fixture& f) {
         // A FIFO at the log name is refused; the report is only checked for the name.
         mkfifo(f.In("ZEVToolLog_2011111.txt").c_str(), 0600);
         return f.dir.path().string();
       },
       "ZEVToolLog_2011111.txt"},
  };
  // A fresh fixture per case, so each selection starts with no reports and none of the files made
  // by earlier cases.
  for (const Case& c : cases) {
    Fixture f;
    f.file.Select(c.prepare(f), kFirstNovember);
    EXPECT_FALSE(f.file.on()) << c.name;
    EXPECT_EQ(f.file.path(), "") << c.name;
    ASSERT_EQ(f.reports.size(), 1u) << c.name;
    EXPECT_THAT(f.reports[0], HasSubstr(c.report)) << c.name;
  }
  // The link's target was never written.
  Fixture f;
  MakeFile(f.In("target.txt"), 0);
  fs::create_symlink(f.In("target.txt"), f.In("ZEVToolLog_2011111.txt"));
  f.file.Select(f.dir.path().string(), kFirstNovember);
  // Append after a refused selection writes nothing, so the link's target stays empty.
  f.file.Append(u"h", u"x", kFirstNovember, f.FolderNow());
  EXPECT_EQ(fs::file_size(f.In("target.txt")), 0u);
}

TEST(LogFile, BareNamesWhenTheFolderIsUnknown) {
  testing::TempDir dir;
  const fs::path before = fs::current_path();
  // An empty folder makes the path a bare name, resolved against the working directory, which is
  // switched to the temporary folder and restored right after Select.
  fs::current_path(dir.path());
  LogFile file([](const std::string&) {});
  file.Select("", kFirstNovember);
  fs::current_path(before);
  EXPECT_EQ(file.path(), "ZEVToolLog_2011111.txt");
  // The file exists right after Select, before any append, so selection creates it.
  EXPECT_TRUE(fs::exists(dir.File("ZEVToolLog_2011111.txt")));
}

}  // namespace
}  // namespace zev::utility
