// dram check against virtual adapters through the real USB path: a healthy memory, a
// stuck data bit, Ctrl-C, and option values the DRAM page does not offer.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/dram_faults.h"
#include "tests/support/sim_rig.h"
#include "tests/support/temp_dir.h"
#include "tests/zevtool/zevtool_run.h"
#include "tools/zevtool/exit_codes.h"
#include "tools/zevtool/zevtool.h"

namespace zev::testing {
namespace {

using namespace tool;

// The word the quick check writes; the expected and actual values of each mismatch are compared
// against it.
constexpr uint64_t kPattern = 0x0123456789ABCDEF;

uint64_t HexValue(const std::optional<std::string>& text) {
  // Values are hex text with a 0x prefix, which stoull with base 16 accepts. A missing value fails
  // the expectation and yields 0.
  EXPECT_TRUE(text && text->starts_with("0x")) << text.value_or("(none)");
  return text ? std::stoull(*text, nullptr, 16) : 0;
}

// The document of one --json run among the script's output lines.
JsonValue DocumentOnLine(const e2e::ProcessResult& run, size_t index) {
  const std::vector<std::string> lines = e2e::Lines(run.out);
  EXPECT_GT(lines.size(), index) << run.out;
  // A missing line parses "", which fails. An empty JsonValue then comes back, so later lookups
  // give empty optionals instead of crashing.
  const std::optional<JsonValue> document = ParseJsonDocument(lines.size() > index ? lines[index] : "");
  EXPECT_TRUE(document) << run.out;
  return document.value_or(JsonValue{});
}

std::string Contents(std::FILE* file) {
  // Called after writing, so ftell gives the size. The file is closed here, so each tmpfile is
  // read only once.
  std::string text(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

// In-process on a virtual adapter: nine runs of two 32 MB fills each, without a process
// and the USB file system in between to slow them down.
e2e::ProcessResult RunInProcess(const std::vector<std::string>& args,
                                const std::function<void(SimRig&)>& prepare = nullptr) {
  SimRig rig(sim::ChipVariant::SiliconRev1(), 1, Variant::Utility);
  // The prepare hook runs before the tool, so any faults set on the rig are in place when it
  // starts.
  if (prepare) prepare(rig);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  e2e::ProcessResult run;
  // Calls the tool's entry point directly with the rig's backend, with stdout and stderr going to
  // temporary files.
  run.exitCode = tool::RunZevtool(args, rig.backend, out, err);
  run.out = Contents(out);
  run.err = Contents(err);
  return run;
}

TEST(ZevtoolDram, HealthyAdapterPassesEveryCombinationInThePagesOrder) {
  // Without options: every frequency with every termination, as the page starts.
  const e2e::ProcessResult run = RunInProcess({"--json", "dram", "check"});
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  const JsonValue document = JsonOutput(run);
  EXPECT_EQ(document.String("outcome"), "passed");
  EXPECT_EQ(document.String("mode"), "quick");
  EXPECT_EQ(document.String("result"), "Memory check completed successfully for frequency 400, 533, 667 MHz");
  const JsonValue* runs = document.Get("runs");
  ASSERT_NE(runs, nullptr);
  // Nine runs: three frequencies times three terminations.
  ASSERT_EQ(runs->items.size(), 9u);
  const char* odts[] = {"ODT Off", "ODT 75 ohm", "ODT 150 ohm"};
  const char* frequencies[] = {"400 MHz", "533 MHz", "667 MHz"};
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // The frequency changes fastest: i = 4 gives 533 MHz (4 % 3 = 1) with ODT 75 ohm (4 / 3 = 1).
    EXPECT_EQ(runs->items[i].String("frequency"), frequencies[i % 3]);
    EXPECT_EQ(runs->items[i].String("odt"), odts[i / 3]);
    EXPECT_EQ(runs->items[i].String("outcome"), "passed");
    // A passing run has no mismatches member.
    EXPECT_EQ(runs->items[i].Get("mismatches"), nullptr);
  }
  // One progress line per tenth of each run, named by its combination.
  EXPECT_NE(run.err.find("dram check 667 MHz, ODT 150 ohm: 100%\n"), std::string::npos) << run.err;
}

TEST(ZevtoolDram, StuckDataBitNamesTheWrongWordsAndTheBit) {
  // Data bit 36, clear in the pattern 0x0123456789ABCDEF, reads as 1 in every word.
  const e2e::ProcessResult run =
      RunZevtoolScript({}, "\"$ZEVSIM\" ctl dram stuck-data 36 1 >/dev/null && \"$ZEVTOOL\" --json dram check");
  // Before the tool runs as its own process, the simulator control sets bit 36 stuck at 1.
  ASSERT_TRUE(ExitedWith(run, kExitFailed));
  const JsonValue document = JsonOutput(run);
  EXPECT_EQ(document.Number("exitCode"), kExitFailed);
  EXPECT_EQ(document.String("outcome"), "mismatch");
  EXPECT_EQ(document.String("error"),
            "Memory check failed for frequency 400 MHz with ODT Off at address 0. Please Check Pin 1 from ZEV to "
            "Memory");
  const JsonValue* runs = document.Get("runs");
  ASSERT_NE(runs, nullptr);
  ASSERT_EQ(runs->items.size(), 9u);
  EXPECT_EQ(runs->items[0].String("outcome"), "mismatch");
  EXPECT_EQ(runs->items[1].String("outcome"), "not run") << "the first failing combination ends the check";

  // The first eight words of the quick check, each with the memory pin it probes.
  const JsonValue* mismatches = runs->items[0].Get("mismatches");
  ASSERT_NE(mismatches, nullptr);
  // The address is 0, then 8, then doubles up to 0x200, which makes eight words.
  const uint64_t addresses[] = {0, 8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200};
  ASSERT_EQ(mismatches->items.size(), std::size(addresses));
  for (size_t i = 0; i < std::size(addresses); ++i) {
    SCOPED_TRACE(i);
    const JsonValue& word = mismatches->items[i];
    EXPECT_EQ(HexValue(word.String("address")), addresses[i]);
    EXPECT_EQ(HexValue(word.String("expected")), kPattern);
    // Bit 36 is the low bit of hex digit 9 counting from the right, a 6 in the pattern. It reads
    // as 7, giving 0x0123457789ABCDEF.
    EXPECT_EQ(HexValue(word.String("actual")), kPattern | 1ull << 36);
    const uint64_t difference = HexValue(word.String("xor"));
    EXPECT_EQ(std::popcount(difference), 1) << "exactly one bit differs";
    EXPECT_EQ(difference, 1ull << 36) << "and it is the stuck one";
    ASSERT_NE(word.Get("dataBits"), nullptr);
    ASSERT_EQ(word.Get("dataBits")->items.size(), 1u);
    EXPECT_EQ(word.Get("dataBits")->items[0].number, 36);
    // Address 0 probes pin 1 and each later word pin i + 3, from 0x8 (i = 1, pin 4) to 0x200 (i =
    // 7, pin 10). The cast gives the ternary one type for comparing with the optional<double>.
    EXPECT_EQ(word.Number("pin"), i == 0 ? 1 : static_cast<double>(i + 3));
  }
}

TEST(ZevtoolDram, HumanFormListsTheWrongWordsUnderTheCombination) {
  // Runs in process: DramFaults sticks the same bit, and --freq with --odt limits the check to one
  // combination.
  const e2e::ProcessResult run = RunInProcess({"dram", "check", "--freq", "667", "--odt", "150"},
                                              [](SimRig& rig) { DramFaults(rig).StickDataBit(36, true); });
  ASSERT_TRUE(ExitedWith(run, kExitFailed));
  EXPECT_EQ(run.out,
            "667 MHz, ODT 150 ohm: mismatch\n"
            "  address     expected            actual              xor\n"
            "  0x00000000  0x0123456789ABCDEF  0x0123457789ABCDEF  0x0000001000000000  pin 1\n"
            "  0x00000008  0x0123456789ABCDEF  0x0123457789ABCDEF  0x0000001000000000  pin 4\n"
            "  0x00000010  0x0123456789ABCDEF  0x0123457789ABCDEF  0x0000001000000000  pin 5\n"
            "  0x00000020  0x0123456789ABCDEF  0x0123457789ABCDEF  0x0000001000000000  pin 6\n"
            "  0x00000040  0x0123456789ABCDEF  0x0123457789ABCDEF  0x0000001000000000  pin 7\n"
            "  0x00000080  0x0123456789ABCDEF  0x0123457789ABCDEF  0x0000001000000000  pin 8\n"
            "  0x00000100  0x0123456789ABCDEF  0x0123457789ABCDEF  0x0000001000000000  pin 9\n"
            "  0x00000200  0x0123456789ABCDEF  0x0123457789ABCDEF  0x0000001000000000  pin 10\n");
  // The mismatch table goes to stdout, and the failure reason goes to stderr with the zevtool
  // prefix.
  EXPECT_NE(run.err.find("zevtool: Memory check failed for frequency 667 MHz with ODT 150 ohm at address 0. Please "
                         "Check Pin 1 from ZEV to Memory\n"),
            std::string::npos)
      << run.err;

  // A healthy memory: the combination and the page's result line.
  const e2e::ProcessResult passed = RunInProcess({"dram", "check", "--freq", "533", "--odt", "75"});
  ASSERT_TRUE(ExitedWith(passed, kExitSuccess));
  EXPECT_EQ(passed.out,
            "533 MHz, ODT 75 ohm: passed\n"
            "Memory check completed successfully for frequency 533 MHz with ODT 75 ohm\n");
}

// Something happens once the first fill is done (a progress line above 0 %).
struct MidCheck {
  std::string name;
  std::string act;  // shell; $pid is the running zevtool
  // The exit status of the background zevtool, as the script echoes it.
  int exit;
  std::string error;
  // Expected both as the document's outcome and as the first run's outcome.
  std::string outcome;
  std::string result;
};
void PrintTo(const MidCheck& event, std::ostream* out) { *out << event.name; }

class ZevtoolDramMidCheck : public ::testing::TestWithParam<MidCheck> {};

TEST_P(ZevtoolDramMidCheck, EndsTheCheckWithTheReason) {
  TempDir dir;
  // The path is single-quoted for the shell.
  const std::string err = "'" + dir.File("err.txt") + "'";
  // The tool runs in the background with stderr in a file. The loop polls every 20 ms until a
  // percentage of 1 or more appears, then act runs, and wait collects the status that is echoed as
  // "exit N".
  const e2e::ProcessResult run = RunZevtoolScript(
      {}, "\"$ZEVTOOL\" --json dram check 2>" + err + " & pid=$!; until grep -Eq ': [1-9][0-9]*%' " + err +
              " 2>/dev/null; do sleep 0.02; done; " + GetParam().act + "; wait $pid; echo \"exit $?\"");
  // The script's status is that of the final echo, so it succeeds whatever zevtool returned;
  // zevtool's own code is checked in the second output line.
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  const JsonValue document = DocumentOnLine(run, 0);
  EXPECT_EQ(e2e::Lines(run.out)[1], "exit " + std::to_string(GetParam().exit));
  EXPECT_EQ(document.String("error"), GetParam().error);
  EXPECT_EQ(document.String("outcome"), GetParam().outcome);
  EXPECT_EQ(document.String("result"), GetParam().result);
  const JsonValue* runs = document.Get("runs");
  ASSERT_NE(runs, nullptr);
  ASSERT_EQ(runs->items.size(), 9u);
  EXPECT_EQ(runs->items[0].String("outcome"), GetParam().outcome);
  // The event ends the check during the first combination, so the second combination never runs.
  EXPECT_EQ(runs->items[1].String("outcome"), "not run");
}

// CtrlC sends SIGINT and expects kExitInterrupted. Unplugged removes the device and expects
// kExitFailed with a hardware failure, not a mismatch.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZevtoolDramMidCheck,
    ::testing::Values(MidCheck{"CtrlC", "kill -INT $pid", kExitInterrupted,
                               "interrupted (the memory check did not finish)", "stopped", "Operation Aborted.."},
                      // Never a memory fault: the reads fail, the bring-up for the retry too.
                      MidCheck{"Unplugged", "\"$ZEVSIM\" ctl unplug >/dev/null", kExitFailed,
                               "Device IO Error, Please check device connection.", "hardware failure",
                               "Device IO Error, Please check device connection."}),
    [](const auto& info) { return info.param.name; });

struct BadDramValue {
  std::string name;
  std::vector<std::string> args;  // after "dram check"
  std::string error;
};
void PrintTo(const BadDramValue& bad, std::ostream* out) { *out << bad.name; }

class ZevtoolDramUsage : public ::testing::TestWithParam<BadDramValue> {};

TEST_P(ZevtoolDramUsage, ExitsTwoWithTheUsage) {
  std::vector<std::string> args = {"dram", "check"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const e2e::ProcessResult run = RunZevtoolAlone(args);
  // Each bad value must give kExitUsage, nothing on stdout, and exactly the reason plus the usage
  // line on stderr.
  ASSERT_TRUE(ExitedWith(run, kExitUsage));
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_EQ(run.err, "zevtool: " + GetParam().error +
                         "\nusage: zevtool [--json] [--device PATH] COMMAND [ARGUMENTS] (see --help)\n");
}

// Values are matched exactly, so "Off", "-75", "400MHz" and the empty value after "--freq=" are
// all refused. So are an option given twice and an option that belongs to another command.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZevtoolDramUsage,
    ::testing::Values(
        BadDramValue{"FrequencyNotOffered", {"--freq", "800"}, "--freq takes one of 400, 533, 667, all, not '800'"},
        BadDramValue{"FrequencyWithUnit", {"--freq=400MHz"}, "--freq takes one of 400, 533, 667, all, not '400MHz'"},
        BadDramValue{"FrequencyEmpty", {"--freq="}, "--freq takes one of 400, 533, 667, all, not ''"},
        BadDramValue{"FrequencyMissing", {"--freq"}, "--freq needs a value"},
        BadDramValue{"OdtNotOffered", {"--odt", "50"}, "--odt takes one of off, 75, 150, all, not '50'"},
        BadDramValue{"OdtCapitalised", {"--odt", "Off"}, "--odt takes one of off, 75, 150, all, not 'Off'"},
        BadDramValue{"OdtNegative", {"--odt", "-75"}, "--odt takes one of off, 75, 150, all, not '-75'"},
        BadDramValue{"FullWithValue", {"--full=yes"}, "--full takes no value"},
        BadDramValue{"Twice", {"--odt", "75", "--odt", "150"}, "--odt is given twice"},
        BadDramValue{"OptionOfAnotherCommand", {"--raw"}, "option --raw does not apply to 'dram check'"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zev::testing
