// eeprom and list, two adapters, unplugging and Ctrl-C, through the real USB path.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/temp_dir.h"
#include "tests/zevtool/zevtool_run.h"
#include "tools/zevtool/exit_codes.h"

namespace zev::testing {
namespace {

using namespace tool;

// A 256-byte part holding bytes 0, 1, 2, ... (no signature: the chip keeps its
// built-in descriptors).
std::vector<uint8_t> CountingImage() {
  std::vector<uint8_t> image(256);
  // Each byte equals its own index, so byte 0xAB holds 0xAB. With 256 entries the cast never
  // wraps, and a dump of this image shows rows 00 to 0F, 10 to 1F and so on, which the read test
  // matches literally.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i);
  return image;
}

// Fixture that gives each test its own temporary folder. Part() rewrites part.bin there on every
// call, so each tool run started with it begins from a 256-byte part holding 0, 1, 2 and so on.
class ZevtoolEeprom : public ::testing::Test {
 protected:
  // Simulator arguments: the part size and the file that backs its EEPROM. Calling Part() again
  // rewrites part.bin, so the run it is passed to starts from the counting image again.
  std::vector<std::string> Part() { return {"--eeprom-size", "256", "--eeprom", dir_.Write("part.bin", CountingImage())}; }
  // Puts a fixture path in single quotes, so the shell scripts pass a path with spaces as one
  // word.
  std::string Quoted(const std::string& name) { return "'" + dir_.File(name) + "'"; }
  TempDir dir_;
};

TEST_F(ZevtoolEeprom, ReadPrintsTheUtilitysDumpInBothForms) {
  // The human form runs first, and its stdout is kept so the JSON run can be checked to carry the
  // same text in "report".
  const e2e::ProcessResult human = RunZevtool(Part(), {"eeprom", "read"});
  ASSERT_TRUE(ExitedWith(human, kExitSuccess));
  // Only the opening of the dump is compared literally: the header, a dashed rule, then rows of an
  // offset and two groups of eight hex bytes with trailing spaces. The second row is cut before
  // its last two bytes.
  const std::string start =
      "Successfully read The EEPROM contents\n"
      "EEPROM Size : 256 Bytes\n"
      "EEPROM contents::\n"
      "-----------------------------------------------------------------------------\n"
      "000|  00 01 02 03 04 05 06 07    08 09 0A 0B 0C 0D 0E 0F    \n"
      "010|  10 11 12 13 14 15 16 17    18 19 1A 1B 1C 1D ";
  EXPECT_EQ(human.out.substr(0, start.size()), start);
  // The last full row, at offset 0F0, holds F0 to FF. An empty row labelled 100 follows it.
  EXPECT_NE(human.out.find("0F0|  F0 F1 F2 F3 F4 F5 F6 F7    F8 F9 FA FB FC FD FE FF    \n100|  \n"), std::string::npos);

  const e2e::ProcessResult json = RunZevtool(Part(), {"--json", "eeprom", "read"});
  ASSERT_TRUE(ExitedWith(json, kExitSuccess));
  const JsonValue document = JsonOutput(json);
  EXPECT_EQ(document.String("command"), "eeprom read");
  EXPECT_EQ(document.String("report"), human.out);
}

TEST_F(ZevtoolEeprom, WriteThenReadToAFileRoundTripsAShortImage) {
  std::vector<uint8_t> image(100);
  // XOR with 0xC0 gives bytes unlike both the counting image and the 0xFF fill (index 5 becomes
  // 0xC5), so a stale or padded byte shows in the comparison.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(0xC0 ^ i);
  dir_.Write("short.bin", image);
  // Both commands run in one script against the same simulated adapter, and && skips the read if
  // the write fails. The write's JSON is the first output line, and the read's human message
  // follows it.
  const e2e::ProcessResult run = RunZevtoolScript(
      Part(), "\"$ZEVTOOL\" --json eeprom write " + Quoted("short.bin") + " && \"$ZEVTOOL\" eeprom read -o " +
                  Quoted("back.bin"));
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  // The JSON document ends at the first newline, and the +1 keeps that newline in the parsed text.
  const std::optional<JsonValue> written = ParseJsonDocument(run.out.substr(0, run.out.find('\n') + 1));
  ASSERT_TRUE(written) << run.out;
  EXPECT_EQ(written->Number("eepromSize"), 256);
  ASSERT_TRUE(written->String("report"));
  // The report gives the 100-byte file size, not the 256-byte part size.
  EXPECT_NE(written->String("report")->find(
                "EEPROM Size : 256 Bytes, Data written from bin File :: 100 (initial)Bytes \n"),
            std::string::npos);
  EXPECT_NE(run.out.find("EEPROM content successfully saved in a bin file.\nPlease check file '" + dir_.File("back.bin") +
                         "'.\n"),
            std::string::npos) << run.out;
  // Bytes past the end of the shorter file are written as 0xFF.
  std::vector<uint8_t> want = image;
  // The expected image is the 100 written bytes followed by 156 bytes of 0xFF.
  want.resize(256, 0xFF);
  EXPECT_EQ(ReadFileBytes(dir_.File("back.bin")), want);
}

TEST_F(ZevtoolEeprom, EraseAndSetByte) {
  const e2e::ProcessResult run = RunZevtoolScript(
      Part(), "\"$ZEVTOOL\" eeprom erase && \"$ZEVTOOL\" --json eeprom set-byte 0x1A 5a && \"$ZEVTOOL\" eeprom read -o " +
                  Quoted("back.bin"));
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  // erase runs in human form first, so its message must start at offset 0 of stdout.
  EXPECT_EQ(run.out.find("EEPROM Erase All operation successfully completed\n"), 0u) << run.out;
  // The set-byte JSON is the first text starting at '{'. It is cut at its newline before parsing.
  const size_t json = run.out.find('{');
  const std::optional<JsonValue> setByte = ParseJsonDocument(run.out.substr(json, run.out.find('\n', json) - json));
  ASSERT_TRUE(setByte) << run.out;
  EXPECT_EQ(setByte->String("report"), "Successfully written byte in EEPROM\n");
  // Both the address and the value are hex on the command line ("0x1A" and "5a"), and the JSON
  // gives them back as the numbers 26 and 90.
  EXPECT_EQ(setByte->Number("address"), 0x1A);
  EXPECT_EQ(setByte->Number("value"), 0x5A);
  // After erase every byte is 0xFF, so only 0x1A differs from the erased part.
  std::vector<uint8_t> want(256, 0xFF);
  want[0x1A] = 0x5A;
  EXPECT_EQ(ReadFileBytes(dir_.File("back.bin")), want);
}

// Refusals that leave the EEPROM as it was (checked by reading it back after).
struct EepromRefusal {
  std::string name;
  std::string command;  // shell words after "$ZEVTOOL --json"; {dir} is the fixture's folder
  // The status the refused command must end with, read from the script's "exit N" line.
  int exit;
  // The JSON "error" text expected, with {dir} filled in the same way as the command.
  std::string error;
};
// Names each parameter by its name in gtest output.
void PrintTo(const EepromRefusal& refusal, std::ostream* out) { *out << refusal.name; }

// Each instance gets the fixture's folder and Part(), with one refusal case.
class ZevtoolEepromRefusals : public ZevtoolEeprom, public ::testing::WithParamInterface<EepromRefusal> {};

TEST_P(ZevtoolEepromRefusals, FailWithTheReasonAndChangeNothing) {
  // big.bin is larger than the 256-byte part, and empty.bin has no bytes. Both are written for
  // every case, and the cases that need them refer to them by name.
  dir_.Write("big.bin", std::vector<uint8_t>(300, 0x11));
  dir_.Write("empty.bin", {});
  auto inFolder = [&](std::string text) {
    // Replaces each "{dir}" (five characters) with the folder path until none is left.
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir_.path().string());
    return text;
  };
  // ';' rather than '&&' lets the echo and the read-back run after the failing command. The script
  // then ends with the read's status, which is why success is asserted below.
  const e2e::ProcessResult run = RunZevtoolScript(
      Part(), "\"$ZEVTOOL\" --json " + inFolder(GetParam().command) + "; echo \"exit $?\"; \"$ZEVTOOL\" eeprom read -o " +
                  Quoted("back.bin"));
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  // The refusal's JSON is the first line, and "exit N" is the second.
  const size_t end = run.out.find('\n');
  const std::optional<JsonValue> document = ParseJsonDocument(run.out.substr(0, end));
  ASSERT_TRUE(document) << run.out;
  EXPECT_EQ(document->String("error"), inFolder(GetParam().error));
  EXPECT_EQ(run.out.substr(end + 1, run.out.find('\n', end + 1) - end - 1), "exit " + std::to_string(GetParam().exit));
  // The read-back must still be the counting image, so no refusal changed a byte.
  EXPECT_EQ(ReadFileBytes(dir_.File("back.bin")), CountingImage());
}

// File problems and failed reads exit kExitFailed. Set-byte refusals exit kExitUsage, whether they
// need --yes or name an address out of range. 0x1FF fits a 512-byte part but not the 256-byte one
// used here.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZevtoolEepromRefusals,
    ::testing::Values(
        EepromRefusal{"MissingImage", "eeprom write {dir}/none.bin", kExitFailed,
                      "cannot read {dir}/none.bin: No such file or directory"},
        EepromRefusal{"FolderAsImage", "eeprom write {dir}", kExitFailed, "cannot read {dir}: not a regular file"},
        EepromRefusal{"ImageLargerThanThePart", "eeprom write {dir}/big.bin", kExitFailed,
                      "Write EEPROM from binary file failed. Selected file is bigger than EEPROM size."},
        EepromRefusal{"EmptyImage", "eeprom write {dir}/empty.bin", kExitFailed, "Failed to read binary File"},
        EepromRefusal{"SignatureAtZeroUnconfirmed", "eeprom set-byte 0 A5", kExitUsage,
                      "Writing value as 0xA5 at Address 0, Can damage device if EEPROM contents are not proper.\n "
                      "Wish to continue? (add --yes to write it)"},
        EepromRefusal{"ZeroAtZeroUnconfirmed", "eeprom set-byte 0 0", kExitUsage,
                      "Are your trying to write value 0 at 0 Address? (add --yes to write it)"},
        EepromRefusal{"AddressPastTheSmallerPart", "eeprom set-byte 1FF 1", kExitUsage,
                      "address 0x1FF is outside the 256-byte EEPROM (0 to 0xFF)"},
        EepromRefusal{"SaveIntoAMissingFolder", "eeprom read -o {dir}/no/such/folder.bin", kExitFailed,
                      "Failed to create binary file"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ZevtoolEeprom, AReadBackThatDiffersIsAVerificationMismatch) {
  // With a data bit stuck at 1, a zero byte comes back with that bit set, so the read-back of this
  // image cannot match.
  dir_.Write("zeros.bin", std::vector<uint8_t>(256, 0x00));
  // EEPROM data bit 3 reads as 1: the bytes go in, but what comes back differs.
  const e2e::ProcessResult run = RunZevtoolScript(
      Part(), "\"$ZEVSIM\" ctl fault stuck 0x6004 0x8 0 >/dev/null && \"$ZEVTOOL\" --json eeprom write " +
                  Quoted("zeros.bin"));
  // A verify mismatch has its own exit code, apart from kExitFailed.
  ASSERT_TRUE(ExitedWith(run, kExitVerifyMismatch));
  EXPECT_EQ(JsonOutput(run).String("error"), "Failed to verify EEPROM contents. Try again");
}

// The tool in the background; once a progress line matching `progress` shows, the
// script does `act`, then reports the tool's exit status.
std::string WhileRunning(const std::string& tool, const std::string& progress, const std::string& act,
                         const std::string& errFile) {
  // The tool's stderr goes to errFile, and $! gives act the tool's pid (as in "kill -INT $pid").
  // The loop polls errFile every 20 ms with an extended regex until progress appears. Then act
  // runs, and wait returns the tool's status, which echo prints as "exit N".
  return "\"$ZEVTOOL\" " + tool + " 2>" + errFile + " & pid=$!; until grep -Eq '" + progress + "' " + errFile +
         " 2>/dev/null; do sleep 0.02; done; " + act + "; wait $pid; echo \"exit $?\"";
}

// No simulator arguments are passed, so the simulator uses its default part rather than Part().
TEST_F(ZevtoolEeprom, UnpluggedMidReadFailsAndLeavesTheFileAsItWas) {
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  dir_.Write("image.bin", old);
  // A 512-byte part: the unplug comes as soon as the read has begun, well before it ends.
  const e2e::ProcessResult run = RunZevtoolScript(
      {}, WhileRunning("--json eeprom read -o " + Quoted("image.bin"), ": 0%", "\"$ZEVSIM\" ctl unplug >/dev/null",
                       Quoted("err.txt")));
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  // The tool's own status after the unplug, printed by the script's echo.
  EXPECT_NE(run.out.find("\nexit 1\n"), std::string::npos) << run.out;
  const std::optional<JsonValue> document = ParseJsonDocument(run.out.substr(0, run.out.find('\n')));
  ASSERT_TRUE(document) << run.out;
  // The status block of the utility: the save failure above the read failure.
  EXPECT_EQ(document->String("error"), "Failed to save EEPROM content in binary file; Failed to read EEPROM contents");
  // The three old bytes are intact.
  EXPECT_EQ(ReadFileBytes(dir_.File("image.bin")), old);
  const std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(dir_.path()), {});
  // The folder holding only these two files means image.bin was not replaced and no other file
  // remains.
  EXPECT_EQ(files.size(), 2u) << "image.bin and err.txt only: no temporary file left";
}

TEST_F(ZevtoolEeprom, CtrlCStopsAWriteAtTheNextStepAndSaysSo) {
  dir_.Write("ff.bin", std::vector<uint8_t>(256, 0xEE));
  const e2e::ProcessResult run = RunZevtoolScript(
      Part(), WhileRunning("--json eeprom write " + Quoted("ff.bin"), ": [1-9][0-9]*%", "kill -INT $pid",
                           Quoted("err.txt")) +
                  "; \"$ZEVTOOL\" eeprom read -o " + Quoted("back.bin"));
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  // 130 is the status of the interrupted write, and the JSON exitCode carries the same number.
  EXPECT_NE(run.out.find("\nexit 130\n"), std::string::npos) << run.out;
  const std::optional<JsonValue> document = ParseJsonDocument(run.out.substr(0, run.out.find('\n')));
  ASSERT_TRUE(document) << run.out;
  EXPECT_EQ(document->String("error"), "interrupted (the EEPROM may hold part of what was written)");
  EXPECT_EQ(document->Number("exitCode"), 130);
  // Stopped part-way: the first bytes are new, the last still the old ones.
  const std::vector<uint8_t> back = ReadFileBytes(dir_.File("back.bin"));
  ASSERT_EQ(back.size(), 256u);
  EXPECT_EQ(back.front(), 0xEE);
  // The counting image's byte 255 is 0xFF, so a final 0xFF means the write stopped before it wrote
  // 0xEE there.
  EXPECT_EQ(back.back(), 0xFF);
}

TEST(ZevtoolAdapters, TwoAttachedListBothAndNeedDevice) {
  TempDir dir;
  const std::string trace = dir.File("trace.txt");
  // The script runs a human list (two lines), then a JSON list (one line). Next, a read without
  // --device is refused and its status is echoed. Then ": >" empties the trace, so it holds only
  // the last run's traffic.
  const e2e::ProcessResult run = RunZevtoolScript(
      {"--adapters", "2", "--variant", "rev1,fpga123", "--speed", "super", "--trace", trace},
      "\"$ZEVTOOL\" list; \"$ZEVTOOL\" --json list; \"$ZEVTOOL\" eeprom read; echo \"exit $?\"; : > " + trace +
          "; \"$ZEVTOOL\" --device usb:1-2 --json eeprom read");
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  const std::vector<std::string> lines = e2e::Lines(run.out);
  // Five stdout lines: the two list rows, the JSON list, "exit 4" and the chosen read's JSON. The
  // refused read puts its message only on stderr.
  ASSERT_EQ(lines.size(), 5u) << run.out;
  // rfind with position 0 is a prefix test.
  EXPECT_EQ(lines[0].rfind("usb:1-1  SuperSpeed  1209:", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" silicon  EEPROM 512 bytes"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind("usb:1-2  SuperSpeed  1209:", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("FPGA build 123  EEPROM 512 bytes"), std::string::npos) << lines[1];

  const std::optional<JsonValue> list = ParseJsonDocument(lines[2]);
  ASSERT_TRUE(list);
  const JsonValue* adapters = list->Get("adapters");
  ASSERT_NE(adapters, nullptr);
  ASSERT_EQ(adapters->items.size(), 2u);
  EXPECT_EQ(adapters->items[1].String("path"), "usb:1-2");
  EXPECT_EQ(adapters->items[1].Number("bus"), 1);
  ASSERT_NE(adapters->items[1].Get("ports"), nullptr);
  ASSERT_EQ(adapters->items[1].Get("ports")->items.size(), 1u);
  // usb:1-2 shows up as bus 1 and the port list [2].
  EXPECT_EQ(adapters->items[1].Get("ports")->items[0].number, 2);
  EXPECT_EQ(adapters->items[1].String("speed"), "SuperSpeed");
  EXPECT_EQ(adapters->items[1].Number("eepromSize"), 512);
  EXPECT_EQ(adapters->items[1].Get("chip")->Number("fpgaRev"), 123);
  EXPECT_EQ(adapters->items[0].String("manufacturer"), adapters->items[1].String("manufacturer"));

  EXPECT_EQ(lines[3], "exit 4");
  EXPECT_NE(run.err.find("zevtool: 2 adapters attached: usb:1-1, usb:1-2; choose one with --device PATH\n"),
            std::string::npos) << run.err;
  const std::optional<JsonValue> chosen = ParseJsonDocument(lines[4]);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->String("adapter"), "usb:1-2");
  // Only the chosen adapter was spoken to.
  const std::vector<uint8_t> traced = ReadFileBytes(trace);
  const std::string text(traced.begin(), traced.end());
  EXPECT_NE(text.find("[2] R E2P_CMD(0x6000)"), std::string::npos) << text.substr(0, 400);
  // The emptied trace holds entries tagged [2] and none tagged [1].
  EXPECT_EQ(text.find("[1] "), std::string::npos) << text.substr(0, 400);
}

// Simulator arguments and tool arguments for a selection that must fail, with its expected status
// and JSON error.
struct SelectionFailure {
  std::string name;
  std::vector<std::string> sim;
  std::vector<std::string> args;
  int exit;
  std::string error;
};
void PrintTo(const SelectionFailure& failure, std::ostream* out) { *out << failure.name; }

class ZevtoolSelection : public ::testing::TestWithParam<SelectionFailure> {};

TEST_P(ZevtoolSelection, FailsNamingWhatIsAttached) {
  std::vector<std::string> args = GetParam().args;
  // --json is appended after the command words and is still honoured there.
  args.push_back("--json");
  const e2e::ProcessResult run = RunZevtool(GetParam().sim, args);
  ASSERT_TRUE(ExitedWith(run, GetParam().exit));
  EXPECT_EQ(JsonOutput(run).String("error"), GetParam().error);
}

// With --adapters 0 even list fails with kExitNoAdapter. hdmi off, like eeprom, refuses to pick
// between two adapters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZevtoolSelection,
    ::testing::Values(
        SelectionFailure{"DeviceNamingNothing", {"--adapters", "2"}, {"eeprom", "erase", "--device", "usb:1-9"},
                         kExitNoAdapter, "no adapter at usb:1-9 (attached: usb:1-1, usb:1-2)"},
        SelectionFailure{"NoAdapter", {"--adapters", "0"}, {"edid"}, kExitNoAdapter, "no ZEV adapter attached"},
        SelectionFailure{"ListWithNone", {"--adapters", "0"}, {"list"}, kExitNoAdapter, "no ZEV adapter attached"},
        SelectionFailure{"TwoForHdmi", {"--adapters", "2"}, {"hdmi", "off"}, kExitSeveralAdapters,
                         "2 adapters attached: usb:1-1, usb:1-2; choose one with --device PATH"}),
    [](const auto& info) { return info.param.name; });

TEST(ZevtoolUsage, ErrorsExitTwoInBothForms) {
  const e2e::ProcessResult human = RunZevtoolAlone({"eeprom", "frob"});
  ASSERT_TRUE(ExitedWith(human, kExitUsage));
  // A usage error in human form writes nothing to stdout and two lines to stderr.
  EXPECT_TRUE(human.out.empty());
  EXPECT_EQ(human.err,
            "zevtool: unknown command 'eeprom frob' (try --help)\n"
            "usage: zevtool [--json] [--device PATH] COMMAND [ARGUMENTS] (see --help)\n");
  const e2e::ProcessResult json = RunZevtoolAlone({"--bogus", "--json"});
  ASSERT_TRUE(ExitedWith(json, kExitUsage));
  // The output is JSON even though --json follows the unknown option, and "command" is null
  // because none was parsed.
  EXPECT_EQ(json.out, "{\"command\":null,\"ok\":false,\"exitCode\":2,\"error\":\"unknown option '--bogus'\"}\n");
  const e2e::ProcessResult help = RunZevtoolAlone({"--help"});
  ASSERT_TRUE(ExitedWith(help, kExitSuccess));
  EXPECT_EQ(help.out.find("usage: zevtool"), 0u);
  EXPECT_NE(help.out.find("  program IMAGE --serial-max TEXT"), std::string::npos);
}

}  // namespace
}  // namespace zev::testing
