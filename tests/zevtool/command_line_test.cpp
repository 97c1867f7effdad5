/*
 * Checks ParseCommandLine and HelpText of the zevtool command line. Every refused line must come
 * back with no invocation and exactly the message the user will see. Accepted lines are checked
 * field by field in the Invocation: the command, the global --json and --device, set-byte's
 * hexadecimal numbers, draw rect's colour, box and mode, the HDMI audio settings and the DRAM
 * check choices. The json flag is also checked on the ParsedCommandLine itself, because it is
 * filled in even when the line is refused.
 */
#include "tools/zevtool/command_line.h"

#include <gtest/gtest.h>

#include "device/video/display/dmt_mode.h"
#include "tools/zevtool/exit_codes.h"

namespace zev::tool {
namespace {

// Each bad line pairs its arguments with the exact message the user must be shown.
struct BadLine {
  std::vector<std::string> args;
  std::string error;  // the text the user is told, exactly
};

// This lets googletest name a failing parameter by its quoted arguments instead of raw bytes; an
// empty argument list prints nothing.
void PrintTo(const BadLine& line, std::ostream* out) {
  for (const std::string& arg : line.args) *out << "'" << arg << "' ";
}

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

// A refused line must carry no invocation, and its error text must match character for character.
TEST_P(BadCommandLines, AreRefusedWithTheReason) {
  const ParsedCommandLine parsed = ParseCommandLine(GetParam().args);
  EXPECT_FALSE(parsed.invocation.has_value());
  EXPECT_EQ(parsed.error, GetParam().error);
}

// Several cases sit right at an edge. A --device with no value and one with an empty value get
// different messages. In set-byte the numbers are hexadecimal, so "200" is 0x200 = 512, past the
// 0x1FF address limit, and "100" is 0x100 = 256, past 0xFF. 4294967296 is one more than the
// largest uint32_t. Colour "5" lies just outside 0 to 4. Both "1920x" and "0x480" are refused with
// the same --mode message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLines,
    ::testing::Values(
        BadLine{{}, "no command given (try --help)"},
        BadLine{{"frobnicate"}, "unknown command 'frobnicate' (try --help)"},
        BadLine{{"eeprom"}, "'eeprom' needs a subcommand (try --help)"},
        BadLine{{"eeprom", "format"}, "unknown command 'eeprom format' (try --help)"},
        BadLine{{"list", "--colour"}, "unknown option '--colour'"},
        BadLine{{"list", "--device"}, "--device needs a value"},
        BadLine{{"list", "--device", ""}, "--device needs a port path (see 'zevtool list')"},
        BadLine{{"list", "--json=yes"}, "--json takes no value"},
        BadLine{{"list", "--json", "--json"}, "--json is given twice"},
        BadLine{{"list", "extra"}, "list takes 0 arguments, not 1 (try --help)"},
        BadLine{{"eeprom", "write"}, "eeprom write takes 1 argument, not 0 (try --help)"},
        BadLine{{"eeprom", "write", ""}, "the file name is empty"},
        BadLine{{"eeprom", "read", "--raw"}, "option --raw does not apply to 'eeprom read'"},
        BadLine{{"eeprom", "read", "-o", "a", "--output", "b"}, "-o and --output name the same file"},
        // set-byte follows the utility's byte edit dialog: hexadecimal, its own messages.
        BadLine{{"eeprom", "set-byte", "0", "100"},
                "set-byte ADDR VALUE (hexadecimal):  Please enter valid value to be written in EEPROM. It should be "
                "in range 0 to 0xFF"},
        BadLine{{"eeprom", "set-byte", "200", "1"},
                "set-byte ADDR VALUE (hexadecimal):  Please enter valid address. It should be in range 0 to 0x1FF"},
        BadLine{{"eeprom", "set-byte", "0", "zz"},
                "set-byte ADDR VALUE (hexadecimal): Invalid hexaDecimal value in 'Byte Value' or 'Byte Address' "
                "edit box"},
        BadLine{{"eeprom", "set-byte", "0", ""},
                "set-byte ADDR VALUE (hexadecimal):  Please enter valid value in 'Byte Value' edit box"},
        BadLine{{"draw", "rect", "purple", "0", "0", "1", "1"},
                "colour must be red, green, blue, white or black (or 0 to 4), not 'purple'"},
        BadLine{{"draw", "rect", "5", "0", "0", "1", "1"},
                "colour must be red, green, blue, white or black (or 0 to 4), not '5'"},
        BadLine{{"draw", "rect", "red", "-1", "0", "1", "1"},
                "X must be a whole number from 0 to 4294967295, not '-1'"},
        BadLine{{"draw", "rect", "red", "0", "0", "4294967296", "1"},
                "WIDTH must be a whole number from 0 to 4294967295, not '4294967296'"},
        BadLine{{"draw", "rect", "red", "0", "0", "1"}, "draw rect takes 5 arguments, not 4 (try --help)"},
        BadLine{{"draw", "picture", "a.bmp", "--mode", "1920x"},
                "--mode takes WIDTHxHEIGHT or WIDTHxHEIGHT@HZ (e.g. 1920x1080@60), not '1920x'"},
        BadLine{{"draw", "picture", "a.bmp", "--mode", "0x480"},
                "--mode takes WIDTHxHEIGHT or WIDTHxHEIGHT@HZ (e.g. 1920x1080@60), not '0x480'"},
        BadLine{{"hdmi", "on", "--fs", "96"}, "--fs takes one of auto, 44.1, 48, not '96'"},
        BadLine{{"hdmi", "on", "--source", "usb"}, "--source takes one of i2s0, i2s1, spdif, not 'usb'"},
        BadLine{{"hdmi", "off", "--mclk", "256"}, "option --mclk does not apply to 'hdmi off'"}));

// Global options are taken before or after the command, and --device works either as two words or
// in the = form.
TEST(CommandLine, GlobalOptionsCountWhereverTheyStand) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--json", "--device", "usb:1-2", "edid"},
        std::vector<std::string>{"edid", "--device=usb:1-2", "--json"}}) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    ASSERT_TRUE(parsed.invocation) << parsed.error;
    EXPECT_EQ(parsed.invocation->command, Command::kEdid);
    EXPECT_TRUE(parsed.invocation->json);
    EXPECT_EQ(parsed.invocation->device, "usb:1-2");
  }
}

// The json flag sits outside the invocation and is set even when the line is refused, so it
// follows --json alone.
TEST(CommandLine, JsonIsKnownEvenWhenTheLineIsWrong) {
  EXPECT_TRUE(ParseCommandLine({"--bogus", "--json"}).json);
  EXPECT_FALSE(ParseCommandLine({"--bogus"}).json);
}

// Both numbers are read as hexadecimal, with or without a 0x prefix and in either case: "0x1F0"
// gives 0x1F0 and "a5" gives 0xA5.
TEST(CommandLine, SetByteTakesTheDialogsHexadecimal) {
  const ParsedCommandLine parsed = ParseCommandLine({"eeprom", "set-byte", "0x1F0", "a5"});
  ASSERT_TRUE(parsed.invocation) << parsed.error;
  EXPECT_EQ(parsed.invocation->byte.address, 0x1F0u);
  EXPECT_EQ(parsed.invocation->byte.value, 0xA5u);
}

// The colour name white gives 3, and the number "4" is taken as given. A --mode without @HZ, such
// as 800x600, gets a refresh of 60.
TEST(CommandLine, DrawRectTakesColourNamesAndNumbers) {
  const ParsedCommandLine parsed = ParseCommandLine({"draw", "rect", "white", "10", "20", "30", "40", "--mode", "800x600"});
  ASSERT_TRUE(parsed.invocation) << parsed.error;
  const Invocation& run = *parsed.invocation;
  EXPECT_EQ(run.colour, 3);
  EXPECT_EQ(std::vector<uint32_t>({run.x, run.y, run.width, run.height}), std::vector<uint32_t>({10, 20, 30, 40}));
  ASSERT_TRUE(run.mode);
  EXPECT_EQ(run.mode->width, 800u);
  EXPECT_EQ(run.mode->height, 600u);
  EXPECT_EQ(run.mode->refresh, 60u);
  EXPECT_EQ(ParseCommandLine({"draw", "rect", "4", "0", "0", "1", "1"}).invocation->colour, 4);
}

// With no options, hdmi on must produce the same source, sample rate and MCLK as
// utility::AudioSelection starts with. Each option given below then changes one field of the
// settings, and dwPort is always the HDMI AV port.
TEST(CommandLine, HdmiOptionsChooseTheAudioPagesEntries) {
  const ParsedCommandLine defaults = ParseCommandLine({"hdmi", "on"});
  ASSERT_TRUE(defaults.invocation);
  const HdmiAudioSettings page = utility::AudioSelection().Settings();
  const HdmiAudioSettings given = defaults.invocation->audio.Settings();
  EXPECT_EQ(given.bAudioSource, page.bAudioSource);
  EXPECT_EQ(given.bFsMode, page.bFsMode);
  EXPECT_EQ(given.bMclk, page.bMclk);

  const ParsedCommandLine chosen = ParseCommandLine(
      {"hdmi", "on", "--source", "spdif", "--fs", "44.1", "--mclk", "1152", "--n", "48", "--suppression", "on"});
  ASSERT_TRUE(chosen.invocation) << chosen.error;
  const HdmiAudioSettings settings = chosen.invocation->audio.Settings();
  EXPECT_EQ(settings.bAudioSource, AUDIO_SPDIF);
  EXPECT_EQ(settings.bFsMode, I2S_FS_44_1);
  EXPECT_EQ(settings.bMclk, 7);  // 1152 * Fs
  EXPECT_EQ(settings.bNSval, 2);
  EXPECT_EQ(settings.bSuppression, 1);
  EXPECT_EQ(settings.dwPort, static_cast<uint32_t>(DC_PORT_HDMI_AV));
}

// --freq and --odt accept both the two-word and the = form. When an option is omitted, the default
// is All, and without --full the check is the quick one.
TEST(CommandLine, DramCheckTakesThePagesChoices) {
  using utility::DramFrequency;
  using utility::DramOdt;
  const struct {
    std::vector<std::string> args;
    DramFrequency frequency;
    DramOdt odt;
    bool full;
  } cases[] = {
      // Without options, as the page starts: all frequencies, all terminations, quick.
      {{"dram", "check"}, DramFrequency::All, DramOdt::All, false},
      {{"dram", "check", "--freq", "all", "--odt", "all"}, DramFrequency::All, DramOdt::All, false},
      {{"dram", "check", "--freq", "533", "--odt=75", "--full"}, DramFrequency::Mhz533, DramOdt::Ohm75, true},
      {{"dram", "check", "--freq=667", "--odt", "off"}, DramFrequency::Mhz667, DramOdt::Off, false},
      {{"dram", "check", "--freq", "400", "--odt", "150"}, DramFrequency::Mhz400, DramOdt::Ohm150, false},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.args);
    ASSERT_TRUE(parsed.invocation) << parsed.error;
    EXPECT_EQ(parsed.invocation->command, Command::kDramCheck);
    EXPECT_EQ(parsed.invocation->dramFrequency, c.frequency);
    EXPECT_EQ(parsed.invocation->dramOdt, c.odt);
    EXPECT_EQ(parsed.invocation->fullCheck, c.full);
  }
  // dram without a subcommand is refused like eeprom, with the same message.
  EXPECT_EQ(ParseCommandLine({"dram"}).error, "'dram' needs a subcommand (try --help)");
}

// Each exit code must start a line of the help text: a newline, two spaces, the number, then a
// space. A subcommand followed by --help gives the help command instead of an error.
TEST(CommandLine, HelpNamesEveryExitCode) {
  const std::string help = HelpText();
  for (int code : {kExitSuccess, kExitFailed, kExitUsage, kExitNoAdapter, kExitSeveralAdapters, kExitVerifyMismatch,
                   kExitInterrupted}) {
    EXPECT_NE(help.find("\n  " + std::to_string(code) + " "), std::string::npos) << code;
  }
  EXPECT_TRUE(ParseCommandLine({"eeprom", "--help"}).invocation->command == Command::kHelp);
}

}  // namespace
}  // namespace zev::tool
