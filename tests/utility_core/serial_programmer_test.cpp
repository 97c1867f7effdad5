#include "ZEVUtility/core/serial_programmer.h"
#include "ZEVUtility/core/serial_programming_thread.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ZEVUtility/rules/format_utf16.h"
#include "ZEVUtility/rules/production_checks.h"
#include "ZEVUtility/rules/production_texts.h"
#include "device/chip/device_open.h"
#include "device/usb/connection.h"
#include "tests/support/sim_rig.h"
#include "tests/support/temp_dir.h"
#include "tests/utility_core/serial_programming_support.h"

namespace zev::utility {
namespace {

namespace fs = std::filesystem;

std::tm FixedTime() {
  std::tm time{};
  time.tm_mday = 13;
  time.tm_mon = 11;
  time.tm_year = 126;
  time.tm_hour = 2;
  return time;
}

// Production on the test thread over in-process adapters, one attached at a time:
// the page's settings, the image file and the programming state machine.
struct ProductionRig {
  explicit ProductionRig(const std::string& fileSerial, std::u16string maximum)
      : sim(sim::ChipVariant::SiliconRev1(), 1, Variant::Utility), path(dir.path() / "series.bin") {
    original = ProductionImage(fileSerial);
    WriteBytes(path, original);
    settings.sourcePath = FromUtf8(path.string());
    settings.current = FromUtf8(fileSerial);
    settings.maximum = std::move(maximum);
    page.currentSerial = settings.current;
    sim.Open();
  }

  // "Start Operation": the page's checks, then the program command with the edits'
  // texts. Returns the check's decision.
  SerialStartDecision Start(bool yesToQuestion = true) {
    settings.current = page.currentSerial;
    const std::u16string last = programmer.LastProgrammed();
    const SerialStartDecision decision =
        CheckSerialStart({settings.current, settings.maximum, settings.increment, last});
    if (decision.kind == SerialStartDecision::Kind::kRefuse) return decision;
    if (decision.kind == SerialStartDecision::Kind::kAsk && !yesToQuestion) return decision;
    programmer.Handle({kSerialProgram, settings});
    return decision;
  }

  // The adapter in hand is pulled out and `next` plugged in: the watch re-opens the
  // connection and tells the programming of the arrival.
  void Replace(sim::SimAdapter* next = nullptr) {
    current().Unplug();
    if (next == nullptr) {
      next = &sim.AddAdapter();
    } else {
      next->Plug();
    }
    attached = next;
    LibCloseConnection(sim.ctx());
    ASSERT_EQ(LibOpenConnection(sim.ctx()), 0u);
    programmer.Handle({kSerialDeviceConnected, {}});
  }

  sim::SimAdapter& current() { return attached ? *attached : sim.adapter(0); }
  std::string AdapterSerial() { return SerialIn(current().eeprom().bytes()); }
  std::vector<uint8_t> File() const { return FileBytes(path); }
  std::string FileSerial() const { return SerialIn(File()); }
  uint32_t LastResult() const { return page.results.empty() ? 99 : page.results.back(); }

  zev::testing::TempDir dir;
  zev::testing::SimRig sim;
  fs::path path;
  std::vector<uint8_t> original;
  SerialSettings settings;
  FakeSerialPage page;
  // Runs between the write and the read-back (where the write time is taken).
  std::function<void()> atWriteTime = [] {};
  SerialProgrammer programmer{sim.ctx(), page, [this] {
                                atWriteTime();
                                return FixedTime();
                              }};
  sim::SimAdapter* attached = nullptr;
};

// One adapter after the other from SN-0009 to the maximum SN-000F, each with its own
// start: the EEPROMs, the file and the edit after every step; then the series is used up.
TEST(SerialProgramming, SeriesUpToTheMaximumThenRefused) {
  ProductionRig rig("SN-0009", u"SN-000F");
  const char* const serials[] = {"SN-0009", "SN-000A", "SN-000B", "SN-000C", "SN-000D", "SN-000E", "SN-000F"};
  const char* const nextInFile[] = {"SN-000A", "SN-000B", "SN-000C", "SN-000D", "SN-000E", "SN-000F", "SN-000F"};
  for (size_t i = 0; i < std::size(serials); ++i) {
    if (i > 0) rig.Replace();
    EXPECT_EQ(rig.Start().kind, SerialStartDecision::Kind::kAccept) << i;
    EXPECT_EQ(rig.LastResult(), 0u) << i;
    EXPECT_EQ(rig.AdapterSerial(), serials[i]);
    EXPECT_EQ(rig.FileSerial(), nextInFile[i]);
    EXPECT_EQ(ToUtf8(rig.page.currentSerial), nextInFile[i]);
    EXPECT_EQ(rig.File(), ImageFileWithSerial(rig.original, FromUtf8(nextInFile[i])).bytes) << "only the field changes";
    EXPECT_EQ(rig.programmer.state(), kSerialWaitingForDevice);
  }
  rig.Replace();
  EXPECT_EQ(rig.Start().text, kSeriesExhaustedText);
  // The adapters programmed earlier keep their numbers.
  for (size_t i = 0; i < std::size(serials); ++i) EXPECT_EQ(SerialIn(rig.sim.adapter(i).eeprom().bytes()), serials[i]);
}

// Twenty adapters plugged one after the other: twenty distinct serial numbers in
// order, the file holding the twenty-first, twenty reports.
TEST(SerialProgramming, TwentyAdapterRun) {
  ProductionRig rig("ZEV-0001", u"ZEV-FFFF");
  for (int i = 0; i < 20; ++i) {
    if (i > 0) rig.Replace();
    rig.Start();
  }
  std::vector<std::string> serials;
  for (int i = 0; i < 20; ++i) serials.push_back(SerialIn(rig.sim.adapter(i).eeprom().bytes()));
  std::vector<std::string> expected;
  for (int i = 1; i <= 20; ++i) expected.push_back(ToUtf8(FormatUtf16("ZEV-%04X", i)));
  EXPECT_EQ(serials, expected);
  EXPECT_EQ(rig.FileSerial(), "ZEV-0015");
  EXPECT_EQ(rig.page.results, std::vector<uint32_t>(20, 0));
  size_t reports = 0;
  for (const std::u16string& entry : rig.page.log) reports += entry.starts_with(kFileWriteDoneText);
  EXPECT_EQ(reports, 20u);
}

TEST(SerialProgramming, StartingAgainOnTheSameAdapterAsksFirst) {
  for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
    ProductionRig rig("SN-0009", u"SN-000F");
    rig.Start();
    rig.current().eeprom()[0x200 - 1] = 0x5A;  // marks a rewrite of the whole part
    rig.page.answers = {answer};
    rig.Start();
    EXPECT_EQ(rig.page.questionsAbout, std::vector<std::u16string>{u"SN-0009"});
    EXPECT_EQ(rig.AdapterSerial(), "SN-0009");
    EXPECT_EQ(rig.FileSerial(), "SN-000A") << "the file is not advanced again";
    EXPECT_EQ(rig.page.currentSerial, u"SN-000A");
    if (answer == PromptAnswer::Yes) {
      EXPECT_EQ(rig.page.results, (std::vector<uint32_t>{0, 0}));
      EXPECT_EQ(rig.current().eeprom()[0x200 - 1], 0xFF) << "written again";
    } else {
      EXPECT_EQ(rig.page.results, (std::vector<uint32_t>{0, 2}));
      EXPECT_EQ(rig.current().eeprom()[0x200 - 1], 0x5A) << "left alone";
    }
  }
}

// The decision on the arrival check: an adapter that comes back holding the serial
// number just given is asked about; any other adapter gets the next number at once.
TEST(SerialProgramming, ReplugOfTheAdapterJustProgrammedAsksInsteadOfGivingASecondNumber) {
  ProductionRig rig("SN-9", u"SN-F");
  // A field of eight characters: the adapter gets 0000SN-9, the file 0000SN-A.
  rig.original = ProductionImage("SN-00001");
  WriteBytes(rig.path, rig.original);
  rig.Start();
  EXPECT_EQ(rig.AdapterSerial(), "0000SN-9");
  EXPECT_EQ(rig.FileSerial(), "0000SN-A");
  EXPECT_EQ(rig.page.currentSerial, u"SN-A");

  sim::SimAdapter& first = rig.current();
  rig.Replace(&first);  // the same adapter again
  rig.page.answers = {PromptAnswer::No};
  rig.Start();
  EXPECT_EQ(rig.page.questionsAbout, std::vector<std::u16string>{u"SN-9"});
  EXPECT_EQ(rig.page.results.back(), 2u);

  rig.Replace();  // a fresh adapter
  rig.Start();
  EXPECT_EQ(rig.page.questionsAbout.size(), 1u);
  EXPECT_EQ(rig.AdapterSerial(), "0000SN-A");
  EXPECT_EQ(rig.FileSerial(), "0000SN-B");
}

TEST(SerialProgramming, SeriesWithoutNumberAfterYes) {
  ProductionRig rig("Board7X", u"Board7X");
  for (int i = 0; i < 2; ++i) {
    if (i > 0) rig.Replace();
    EXPECT_EQ(rig.Start().text, kNoNextSerialQuestion);
    EXPECT_EQ(rig.AdapterSerial(), "Board7X");
    EXPECT_EQ(rig.FileSerial(), "Board7X");
  }
  EXPECT_EQ(rig.page.results, (std::vector<uint32_t>{0, 0}));
}

TEST(SerialProgramming, ReadOnlySourceFileIsRewrittenAndEndsWritable) {
  ProductionRig rig("SN-0009", u"SN-000F");
  fs::permissions(rig.path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  rig.Start();
  EXPECT_EQ(rig.LastResult(), 0u);
  EXPECT_EQ(rig.FileSerial(), "SN-000A");
  EXPECT_NE(fs::status(rig.path).permissions() & fs::perms::owner_write, fs::perms::none);
}

// Bad input between two adapters: each fails with its result, leaves the series
// where it was and the adapter untouched where it never got that far.
TEST(SerialProgramming, BadSourceFilesAndSerials) {
  struct Case {
    const char* what;
    std::function<void(ProductionRig&)> spoil;
    uint32_t subCode;
    bool adapterWritten;
  };
  const Case cases[] = {
      {"file deleted", [](ProductionRig& rig) { fs::remove(rig.path); }, 3, false},
      {"file replaced by a folder",
       [](ProductionRig& rig) {
         fs::remove(rig.path);
         fs::create_directory(rig.path);
       },
       3, false},
      {"empty file", [](ProductionRig& rig) { WriteBytes(rig.path, {}); }, 7, false},
      {"file bigger than the EEPROM",
       [](ProductionRig& rig) {
         std::vector<uint8_t> big = rig.original;
         big.resize(513, 0xFF);
         WriteBytes(rig.path, big);
       },
       5, false},
      {"serial locator pointing outside the file",
       [](ProductionRig& rig) {
         std::vector<uint8_t> bad = rig.original;
         bad[0x37] = 0xFE;
         WriteBytes(rig.path, bad);
       },
       7, false},
      {"serial number longer than the field",
       [](ProductionRig& rig) { rig.page.currentSerial = u"SN-00000000A"; }, 8, false},
  };
  for (const Case& c : cases) {
    ProductionRig rig("SN-0009", u"SN-FFFFFFFF");
    rig.Start();
    rig.Replace();
    const std::vector<uint8_t> before = rig.current().eeprom().Copy();
    const std::u16string shown = rig.page.currentSerial;
    c.spoil(rig);
    rig.Start();
    EXPECT_EQ(rig.page.results.back(), 1u) << c.what;
    EXPECT_EQ(rig.page.dialogs.back(), c.subCode) << c.what;
    EXPECT_EQ(rig.current().eeprom().Copy() != before, c.adapterWritten) << c.what;
    EXPECT_EQ(rig.programmer.state(), kSerialArmed) << c.what;
    EXPECT_EQ(rig.programmer.LastProgrammed(), u"SN-0009") << c.what;
    EXPECT_EQ(rig.programmer.newSerial(), true) << c.what;
    EXPECT_EQ(rig.page.currentSerial, c.subCode == 8 ? u"SN-00000000A" : shown) << c.what;
  }
}

// The file cannot be rewritten after the adapter got its number: the Part's result
// and box, the series moves on in the edit, and one log line says what the file
// still holds and what the next adapter must get.
TEST(SerialProgramming, FileThatCannotBeRewrittenIsNamedInTheLog) {
  ProductionRig rig("SN-0009", u"SN-000F");
  rig.atWriteTime = [&] {
    fs::remove(rig.path);
    fs::create_directory(rig.path);
  };
  rig.Start();
  EXPECT_EQ(rig.page.results, std::vector<uint32_t>{1});
  EXPECT_EQ(rig.page.dialogs, std::vector<uint32_t>{3});
  EXPECT_EQ(rig.AdapterSerial(), "SN-0009");
  EXPECT_EQ(rig.page.currentSerial, u"SN-000A");
  EXPECT_EQ(rig.programmer.LastProgrammed(), u"SN-0009");
  EXPECT_TRUE(rig.page.log.at(0).starts_with(kFileWriteDoneText)) << "the report is logged";
  EXPECT_EQ(rig.page.log.at(1), u"The binary file " + FromUtf8(rig.path.string()) +
                                    u" still holds Serial Number:SN-0009; the next device must get Serial Number:SN-000A\r\n");
}

TEST(SerialProgramming, CharactersAboveLatin1AreStoredByTheirLowBitsAndLogged) {
  ProductionRig rig("SN-0009", u"S\u0141-000F");
  rig.page.currentSerial = u"S\u0141-0009";
  rig.Start();
  EXPECT_EQ(rig.LastResult(), 0u);
  EXPECT_EQ(rig.AdapterSerial(), "SA-0009") << "U+0141 keeps its low byte 0x41";
  EXPECT_EQ(rig.page.currentSerial, u"S\u0141-000A");
  EXPECT_EQ(rig.page.log.front(), SerialNotStoredWarning(u"\u0141"));
}

// On its own thread: commands in order, the stop ends it.
TEST(SerialProgrammingThread, ProgramsOnItsThreadAndEndsOnStop) {
  ProductionRig rig("SN-0009", u"SN-000F");
  SerialProgrammingThread thread(rig.sim.ctx(), rig.page, FixedTime);
  EXPECT_EQ(thread.state(), kSerialArmed);
  thread.Post({kSerialProgram, rig.settings});
  thread.Post({kSerialStop, {}});
  thread.Post({kSerialProgram, rig.settings});  // after the stop: never handled
  ASSERT_TRUE(thread.thread().WaitStopped(std::chrono::seconds(60)));
  EXPECT_EQ(thread.state(), kSerialStopping);
  EXPECT_EQ(rig.page.results, std::vector<uint32_t>{0});
  EXPECT_EQ(rig.AdapterSerial(), "SN-0009");
  EXPECT_EQ(thread.LastProgrammed(), u"SN-0009");
}

}  // namespace
}  // namespace zev::utility
