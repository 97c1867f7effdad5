// zev-sim's own command line, exit status and clean-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>

#include "device/eeprom/eeprom_image_builder.h"
#include "tests/e2e/e2e_support.h"

namespace zev::e2e {
namespace {

using ::testing::HasSubstr;

// Writes `bytes` bytes of 0xFF under a per-process name and returns the path. Only the size
// matters to the cases that use it.
std::string WriteFile(const std::string& name, size_t bytes) {
  const std::string path = ProcessTempPath(name);
  std::ofstream(path, std::ios::binary) << std::string(bytes, '\xFF');
  return path;
}

// Any stat failure, permission errors included, counts as absent.
bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

struct BadCommandLine {
  std::string name;
  std::vector<std::string> options;
  std::string message;  // what stderr must say
};

// Test names say enough; gtest would otherwise dump the bytes.
void PrintTo(const BadCommandLine& value, std::ostream* out) { *out << value.name; }


// Called while the cases are instantiated, so the files exist as soon as the test program starts,
// even when it only lists its cases. Sizes sit just past each limit: 600 > 512 (default part), 300
// > 256 (with --eeprom-size 256), 32769 > 32768 (EDID maximum). The 100-byte EDID falls short of
// one 128-byte block.
std::vector<BadCommandLine> BadCommandLines() {
  const std::string tooLong = WriteFile("eeprom_600.bin", 600);
  const std::string tooLongFor256 = WriteFile("eeprom_300.bin", 300);
  const std::string shortEdid = WriteFile("edid_100.bin", 100);
  const std::string longEdid = WriteFile("edid_32769.bin", 32769);
  // "rev1,rev2" expects only 'rev2' to be named, so each item of a comma list is checked on its
  // own. "--variant=fpga" needs a build number after it. 17 is one past the 0 to 16 range.
  return {
      {"AdaptersNotANumber", {"--adapters", "two"}, "zev-sim: --adapters: 'two' is not a number from 0 to 16"},
      {"TooManyAdapters", {"--adapters", "17"}, "zev-sim: --adapters: '17' is not a number from 0 to 16"},
      {"MissingValue", {"--adapters"}, "zev-sim: --adapters needs a value"},
      {"UnknownVariant", {"--variant", "rev1,rev2"}, "zev-sim: --variant: unknown chip variant 'rev2'"},
      {"FpgaWithoutBuild", {"--variant=fpga"}, "zev-sim: --variant: unknown chip variant 'fpga'"},
      {"UnknownSpeed", {"--speed", "ludicrous"}, "zev-sim: --speed: unknown bus speed 'ludicrous'"},
      {"UnreadableEeprom",
       {"--eeprom", "/nonexistent/image.bin"},
       "zev-sim: cannot read EEPROM image '/nonexistent/image.bin': No such file or directory"},
      {"EepromIsADirectory", {"--eeprom", "/"}, "zev-sim: cannot read EEPROM image '/': Is a directory"},
      {"EepromLongerThanThePart",
       {"--eeprom", tooLong},
       "zev-sim: EEPROM image '" + tooLong + "' is longer than the 512-byte part"},
      {"EepromLongerThanASmallerPart",
       {"--eeprom", tooLongFor256, "--eeprom-size", "256"},
       "zev-sim: EEPROM image '" + tooLongFor256 + "' is longer than the 256-byte part"},
      {"BadEepromSize", {"--eeprom-size", "1024"}, "zev-sim: --eeprom-size: '1024' is not an EEPROM part size"},
      {"BadDramSize",
       {"--dram-size", "128"},
       "zev-sim: --dram-size: '128' is not a DRAM part size in MB (use 32 or 64)"},
      {"UnwritableTrace",
       {"--trace", "/nonexistent/trace.txt"},
       "zev-sim: cannot write trace file '/nonexistent/trace.txt': No such file or directory"},
      {"UnknownBoard", {"--board", "full"}, "zev-sim: --board: unknown board 'full' (use standard or empty)"},
      {"UnreadableMonitorEdid",
       {"--monitor-edid", "/nonexistent/edid.bin"},
       "zev-sim: EDID file '/nonexistent/edid.bin' cannot be read: No such file or directory"},
      {"ShortMonitorEdid",
       {"--monitor-edid", shortEdid},
       "zev-sim: EDID file '" + shortEdid + "' holds 100 bytes; an EDID block has 128"},
      {"MonitorEdidIsADirectory", {"--monitor-edid", "/"}, "zev-sim: EDID file '/' cannot be read: Is a directory"},
      // A device without end is not read at all, and no more than an EDID can hold is
      // read from a file.
      {"MonitorEdidIsADevice",
       {"--monitor-edid", "/dev/zero"},
       "zev-sim: EDID file '/dev/zero' cannot be read: neither a regular file nor a pipe"},
      {"MonitorEdidLongerThanAnEdid",
       {"--monitor-edid", longEdid},
       "zev-sim: EDID file '" + longEdid + "' is longer than 32768 bytes, the most an EDID can hold"},
      {"EepromIsADevice",
       {"--eeprom", "/dev/zero"},
       "zev-sim: cannot read EEPROM image '/dev/zero': neither a regular file nor a pipe"},
      {"BadMonitorPort", {"--monitor-port=3"}, "zev-sim: --monitor-port: '3' is not a monitor port (use 1, 2 or none)"},
      {"BadAudioRate",
       {"--spdif-rate", "44.1k"},
       "zev-sim: --spdif-rate: '44.1k' is not a sampling rate in Hz from 0 to 192000"},
      {"UnknownOption", {"--adapter", "1"}, "zev-sim: unknown option '--adapter'"},
      {"CommandWithoutSeparator", {"true"}, "zev-sim: unexpected argument 'true'"},
  };
}

class ZevSimCommandLine : public ::testing::TestWithParam<BadCommandLine> {};

// The command never runs (it would exit 0) and the message names the culprit.
TEST_P(ZevSimCommandLine, IsRefusedWithExitStatus2) {
  const BadCommandLine& bad = GetParam();
  const ProcessResult result = RunZevSim(bad.options, {"true"});
  // Status 2 marks a refused command line, apart from status 1 for failures at run time (TMPDIR,
  // two adapters, ctl errors).
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err, HasSubstr(bad.message));
}

INSTANTIATE_TEST_SUITE_P(ZevSim, ZevSimCommandLine, ::testing::ValuesIn(BadCommandLines()),
                         [](const ::testing::TestParamInfo<BadCommandLine>& info) { return info.param.name; });

TEST(ZevSim, RefusesAMissingCommand) {
  // RunProcess is used directly because RunZevSim always appends "--" and a command.
  const ProcessResult result = RunProcess({ZEV_SIM_BIN, "--adapters", "1"}, kRunTimeout);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err, HasSubstr("zev-sim: no command given"));
}

// The testbed and the control socket live in TMPDIR: one that is missing, not a
// directory or not writable is reported instead of aborting.
TEST(ZevSim, RefusesAnUnusableTemporaryDirectory) {
  // A 1-byte regular file serves as a TMPDIR that exists but is not a directory.
  const std::string file = WriteFile("not_a_directory", 1);
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/tmp", "zev-sim: TMPDIR '/nonexistent/tmp': No such file or directory"},
      {file, "zev-sim: TMPDIR '" + file + "': not a directory"},
  };
  for (const auto& [tmpdir, message] : cases) {
    // `env` sets TMPDIR for zev-sim alone. The expected status is 1, not the 2 of a bad command
    // line.
    const ProcessResult result = RunProcess({"env", "TMPDIR=" + tmpdir, ZEV_SIM_BIN, "--", "true"}, kRunTimeout);
    EXPECT_EQ(result.exitCode, 1) << tmpdir;
    EXPECT_THAT(result.err, HasSubstr(message));
  }
}

TEST(ZevSim, ReportsACommandThatCannotRun) {
  const ProcessResult result = RunZevSim({}, {"/nonexistent/program"});
  // 127 follows the shell's status for a command that cannot be found.
  EXPECT_EQ(result.exitCode, 127);
  EXPECT_THAT(result.err, HasSubstr("zev-sim: cannot run '/nonexistent/program': No such file or directory"));
}

// The command's exit status comes back, and the testbed and the control socket's
// directory are gone afterwards.
TEST(ZevSim, ExitsWithTheCommandsStatusAndCleansUp) {
  // The command prints the testbed directory and the control socket's directory, then exits 7 so
  // the status is told apart from 0, 1 and 2.
  const ProcessResult result =
      RunZevSim({}, {"sh", "-c", "echo \"$UMOCKDEV_DIR\"; dirname \"$ZEV_SIM_CTL\"; exit 7"});
  EXPECT_EQ(result.exitCode, 7);
  const std::vector<std::string> dirs = Lines(result.out);
  // Checked first so that dirs[1] below is in range.
  ASSERT_EQ(dirs.size(), 2u) << result.out;
  EXPECT_FALSE(Exists(dirs[0])) << dirs[0];
  EXPECT_FALSE(Exists(dirs[1])) << dirs[1];
}

TEST(ZevSim, ControlSocketDirectoryIsPrivate) {
  // `stat -c %a` prints the octal mode. "700" means only the owner can enter the directory.
  const ProcessResult result = RunZevSim({}, {"sh", "-c", "stat -c %a \"$(dirname \"$ZEV_SIM_CTL\")\""});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "700\n");
}

// A signal to zev-sim goes on to the command; zev-sim still cleans up and reports
// how the command ended.
TEST(ZevSim, PassesSignalsOnAndCleansUp) {
  Process zevSim;
  std::string error;
  // `exec` makes the shell become `sleep`, so the forwarded signal reaches the process zev-sim
  // waits on.
  ASSERT_TRUE(zevSim.Start({ZEV_SIM_BIN, "--", "sh", "-c", "echo \"$UMOCKDEV_DIR\"; exec sleep 60"}, &error)) << error;
  std::string testbed;
  // Waiting for the echoed path makes sure the testbed exists and the command runs before the
  // signal is sent.
  ASSERT_TRUE(zevSim.ReadLine(&testbed, kRunTimeout));
  ASSERT_TRUE(Exists(testbed));
  zevSim.Signal(SIGTERM);
  const ProcessResult result = zevSim.Finish(kRunTimeout);
  EXPECT_FALSE(result.timedOut);
  // 128 plus the signal number is the shell convention for a command killed by that signal.
  EXPECT_EQ(result.exitCode, 128 + SIGTERM);
  EXPECT_FALSE(Exists(testbed));
}

// The image is read once, so it may come from a stream: here a product ID no default
// image has, read through standard input.
TEST(ZevSim, ReadsTheEepromImageFromAStream) {
  EepromImageFields fields;
  fields.productId = 0x0042;
  std::vector<uint8_t> image;
  std::string error;
  // Product ID 0x0042, built for a 256-byte part to match --eeprom-size 256.
  ASSERT_TRUE(BuildEepromImage(fields, 256, &image, &error)) << error;
  const std::string path = ProcessTempPath("eeprom_pid42.bin");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                              static_cast<std::streamsize>(image.size()));
  // The redirect feeds the file to the outer zev-sim's standard input, which it reads as
  // /dev/stdin. The inner `ctl status` reports the identity that image gave the adapter.
  const ProcessResult result =
      RunProcess({"sh", "-c",
                  std::string(ZEV_SIM_BIN) + " --eeprom /dev/stdin --eeprom-size 256 -- " + ZEV_SIM_BIN +
                      " ctl status < '" + path + "'"},
                 kRunTimeout);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("id=1209:0042"));
}

// What the board options put on every adapter's board, as `ctl monitor` reports it.
TEST(ZevSim, BoardOptionsWireTheMonitor) {
  // Defaults put a 256-byte EDID monitor on I2C port 2. --board empty or --monitor-port none leave
  // no monitor, and --monitor-port 1 adds one to an empty board. With two adapters each gets the
  // 128-byte file, and the replies are joined by " | ".
  const struct {
    std::vector<std::string> options;
    std::string reply;
  } cases[] = {
      {{}, "ok 1: monitor on I2C port 2, 256-byte EDID, 0 bytes read\n"},
      {{"--board", "empty"}, "ok 1: no monitor\n"},
      {{"--board=empty", "--monitor-port", "1"}, "ok 1: monitor on I2C port 1, 256-byte EDID, 0 bytes read\n"},
      {{"--monitor-port", "none"}, "ok 1: no monitor\n"},
      {{"--adapters", "2", "--monitor-edid", std::string(ZEV_DATA_DIR) + "/edid/dell-e178wfp-vga.bin"},
       "ok 1: monitor on I2C port 2, 128-byte EDID, 0 bytes read | 2: monitor on I2C port 2, 128-byte EDID, 0 bytes "
       "read\n"},
  };
  // Each case runs its own zev-sim, so no case sees another's monitor.
  for (const auto& c : cases) {
    const ProcessResult result = RunZevSim(c.options, {ZEV_SIM_BIN, "ctl", "monitor"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.reply);
  }
}

TEST(ZevSimCtl, RefusesAnOverlongCommand) {
  // The 5000-byte argument exceeds the 4096-byte command limit, so the client refuses it with
  // status 1.
  const ProcessResult result = RunZevSim({}, {ZEV_SIM_BIN, "ctl", "status", std::string(5000, 'x')});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("error: command longer than 4096 bytes"));
}

TEST(ZevSimCtl, NeedsASocket) {
  // `env -u` removes ZEV_SIM_CTL, leaving the client no socket to use. That is a usage error,
  // status 2.
  const ProcessResult result = RunProcess({"env", "-u", "ZEV_SIM_CTL", ZEV_SIM_BIN, "ctl", "status"}, kRunTimeout);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err, HasSubstr("zev-sim ctl: no control socket"));
}

TEST(ZevSimCtl, ReportsAnUnreachableZevSim) {
  // --socket names a path that cannot exist, so the connect fails at run time with status 1.
  const ProcessResult result = RunProcess({ZEV_SIM_BIN, "ctl", "--socket", "/nonexistent/ctl", "status"}, kRunTimeout);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, HasSubstr("zev-sim ctl: cannot reach zev-sim at /nonexistent/ctl"));
}

TEST(ZevSimCtl, HelpListsTheCommands) {
  const ProcessResult result = RunProcess({ZEV_SIM_BIN, "ctl", "--help"}, kRunTimeout);
  EXPECT_EQ(result.exitCode, 0);
  for (const char* command : {"status", "plug [N]", "unplug [N]", "add [VARIANT]", "fault [N] fail-next COUNT",
                              "fault [N] stuck ADDR HIGHMASK LOWMASK", "fault [N] clear", "monitor [N]",
                              "monitor [N] FILE|default [1|2]", "monitor [N] none", "monitor [N] stop-after COUNT|never",
                              "audio [N] i2s0 RATE", "audio [N] spdif RATE"}) {
    // Each usage line is indented by two spaces, and the prefix keeps a command from matching
    // inside a longer one.
    EXPECT_THAT(result.out, HasSubstr(std::string("  ") + command)) << command;
  }
}

}  // namespace
}  // namespace zev::e2e
