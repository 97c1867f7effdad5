// edid, draw and hdmi against virtual adapters through the real USB path.
#include <gtest/gtest.h>

#include "tests/support/monitor_edids.h"
#include "tests/support/picture_compare.h"
#include "tests/support/reference_decoder.h"
#include "tests/support/temp_dir.h"
#include "tests/zevtool/zevtool_run.h"
#include "tools/zevtool/exit_codes.h"

namespace zev::testing {
namespace {

using tool::kExitFailed;
using tool::kExitSuccess;

TEST(ZevtoolEdid, ReportsTheMonitorAsTheUtilityDoes) {
  // The first list is empty, so the default monitor answers; the second list holds zevtool's own
  // arguments.
  const e2e::ProcessResult human = RunZevtool({}, {"edid"});
  ASSERT_TRUE(ExitedWith(human, kExitSuccess));
  // The default monitor: an ASUS VW246 (manufacturer ACI) preferring 1920 x 1080.
  EXPECT_NE(human.out.find("Monitor Information:\n  Manufacturer ID ................................ ACI\n"),
            std::string::npos) << human.out;
  // The hex dump's first row starts with the fixed eight-byte EDID header.
  EXPECT_NE(human.out.find("000|  00 FF FF FF FF FF FF 00    04 69 F2 24"), std::string::npos) << human.out;
  EXPECT_NE(human.out.find("  1920 x 1080 @ 60Hz (Preferred Mode)\n"), std::string::npos) << human.out;
  // The human report uses plain line feeds only.
  EXPECT_EQ(human.out.find('\r'), std::string::npos);

  const e2e::ProcessResult json = RunZevtool({}, {"edid", "--json"});
  ASSERT_TRUE(ExitedWith(json, kExitSuccess));
  const JsonValue document = JsonOutput(json);
  EXPECT_EQ(document.String("command"), "edid");
  EXPECT_EQ(document.Bool("ok"), true);
  EXPECT_EQ(document.Number("exitCode"), 0);
  EXPECT_EQ(document.String("adapter"), "usb:1-1");
  ASSERT_TRUE(document.String("report"));
  // Position 0 means the human output begins with exactly the report text carried in the JSON.
  EXPECT_EQ(human.out.find(*document.String("report")), 0u) << "the same report in both forms";
  const JsonValue* mode = document.Get("preferredMode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->Number("width"), 1920);
  EXPECT_EQ(mode->Number("height"), 1080);
  EXPECT_EQ(mode->Number("refresh"), 60);
  EXPECT_EQ(document.String("preferredEntry"), "1920 x 1080 @ 60Hz (Preferred Mode)");
}

TEST(ZevtoolEdid, RawIsTheMonitorsBlockByteForByte) {
  const std::string file = std::string(ZEV_DATA_DIR) + "/edid/hp-lp2275w-dp.bin";
  const std::vector<uint8_t> edid = ReadFileBytes(file);
  // The file must hold at least the 128-byte base block for the slice below to be valid.
  ASSERT_GE(edid.size(), 128u);
  const e2e::ProcessResult raw = RunZevtool({"--monitor-edid", file}, {"edid", "--raw"});
  ASSERT_TRUE(ExitedWith(raw, kExitSuccess));
  // Only the first 128 bytes are expected on stdout, so any further blocks in the file are not
  // printed.
  EXPECT_EQ(std::vector<uint8_t>(raw.out.begin(), raw.out.end()), std::vector<uint8_t>(edid.begin(), edid.begin() + 128));
}

TEST(ZevtoolEdid, NoMonitorFailsInBothForms) {
  for (const bool json : {false, true}) {
    std::vector<std::string> args = {"edid"};
    if (json) args.push_back("--json");
    // With no monitor, both the human run and the --json run must exit with kExitFailed and give
    // the same reason.
    const e2e::ProcessResult run = RunZevtool({"--monitor-port", "none"}, args);
    ASSERT_TRUE(ExitedWith(run, kExitFailed));
    const std::string why = "no monitor answered on either DDC bus: the EDID could not be read";
    if (json) {
      EXPECT_EQ(JsonOutput(run).String("error"), why);
      EXPECT_EQ(JsonOutput(run).Bool("ok"), false);
    } else {
      // In human form, nothing goes to stdout and the reason goes to stderr after the "zevtool: "
      // prefix.
      EXPECT_TRUE(run.out.empty()) << run.out;
      EXPECT_NE(run.err.find("zevtool: " + why + "\n"), std::string::npos) << run.err;
    }
  }
}

// What the virtual monitor shows after a script drew on it.
std::optional<RgbPicture> Captured(const TempDir& dir, const e2e::ProcessResult& run) {
  std::string error;
  auto picture = ReadWithImageMagick(dir.File("screen.bmp"), &error);
  // This uses EXPECT rather than ASSERT because the helper returns a value. Callers assert on the
  // optional, and the message here carries the tool's output.
  EXPECT_TRUE(picture) << error << "\n" << run.out << run.err;
  return picture;
}

TEST(ZevtoolDraw, RectangleOnTheChosenModeIsWhatTheMonitorShows) {
  if (!ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick is needed to read the capture";
  TempDir dir;
  // The capture runs only if the draw succeeded, since the commands are joined by &&.
  const e2e::ProcessResult run = RunZevtoolScript(
      {}, "\"$ZEVTOOL\" --json draw rect green 100 50 200 150 --mode 640x480 && \"$ZEVSIM\" ctl capture " +
              dir.File("screen.bmp"));
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  // Only the first output line is the JSON document. Without a line feed, find gives npos, npos +
  // 1 wraps to 0, and the empty text then fails to parse.
  const std::string json = run.out.substr(0, run.out.find('\n') + 1);
  const std::optional<JsonValue> document = ParseJsonDocument(json);
  ASSERT_TRUE(document) << run.out;
  EXPECT_EQ(document->String("status"), "ZEV_SUCCESS");
  EXPECT_EQ(document->Get("rect")->String("colour"), "green");
  EXPECT_EQ(document->Get("mode")->Number("width"), 640);

  const auto screen = Captured(dir, run);
  ASSERT_TRUE(screen);
  // The 640 x 480 timing has border pixels after the frame buffer's picture (right
  // and bottom); the picture itself starts at the top left.
  ASSERT_GE(screen->width, 640u);
  ASSERT_GE(screen->height, 480u);
  // Copies only the 640 x 480 top-left part, so the border pixels take no part in the comparison.
  RgbPicture shown(640, 480);
  for (uint32_t y = 0; y < 480; ++y) {
    for (uint32_t x = 0; x < 640; ++x) shown.SetPixel(x, y, screen->Pixel(x, y));
  }
  RgbPicture want = Filled(640, 480, 0x000000);
  // The arguments 100 50 200 150 are x, y, width and height. Green therefore covers x 100..299 and
  // y 50..199, and everything else is black.
  for (uint32_t y = 50; y < 200; ++y) {
    for (uint32_t x = 100; x < 300; ++x) want.SetPixel(x, y, 0x00FF00);
  }
  EXPECT_TRUE(SamePicture(shown, want));
}

TEST(ZevtoolDraw, PictureOfTheModesSizeIsShownUnchanged) {
  if (!ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick is needed to read the capture";
  TempDir dir;
  RgbPicture card(800, 600);
  for (uint32_t y = 0; y < 600; ++y) {
    // Red follows x, green follows y, and blue is the low byte of x XOR y. At (400, 300) that
    // gives 127, 127 and 0xBC.
    for (uint32_t x = 0; x < 800; ++x) card.SetPixel(x, y, (x * 255 / 800) << 16 | (y * 255 / 600) << 8 | ((x ^ y) & 0xFF));
  }
  std::string error;
  ASSERT_TRUE(WriteBmp24File(card, dir.File("card.bmp"), &error)) << error;
  const e2e::ProcessResult run = RunZevtoolScript(
      {}, "\"$ZEVTOOL\" draw picture " + dir.File("card.bmp") + " --mode 800x600 && \"$ZEVSIM\" ctl capture " +
              dir.File("screen.bmp"));
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  EXPECT_NE(run.out.find("Mode 800x600@60 set on usb:1-1; picture " + dir.File("card.bmp") + " shown.\n"),
            std::string::npos) << run.out;
  const auto screen = Captured(dir, run);
  ASSERT_TRUE(screen);
  // The whole capture is compared with the card, so at 800 x 600 nothing else may appear on
  // screen.
  EXPECT_TRUE(SamePicture(*screen, card));
}

struct DrawRefusal {
  std::string name;
  std::vector<std::string> args;  // after "draw"; "{dir}" is the fixture's folder
  std::string status;             // empty: refused before the adapter is touched
  std::string error;
};

// gtest names the case by its name in failure messages instead of dumping its bytes.
void PrintTo(const DrawRefusal& refusal, std::ostream* out) { *out << refusal.name; }

std::string InFolder(std::string text, const TempDir& dir) {
  // Replaces every "{dir}", which is 5 characters long, with the fixture's folder path.
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.path().string());
  return text;
}

class ZevtoolDrawRefusals : public ::testing::TestWithParam<DrawRefusal> {};

TEST_P(ZevtoolDrawRefusals, FailWithTheReason) {
  TempDir dir;
  // Both pictures exist for every case: 200 'x' bytes that are not a BMP, and a black 320 x 240
  // BMP.
  dir.Write("not-a-bmp.bmp", std::vector<uint8_t>(200, 'x'));
  std::string error;
  ASSERT_TRUE(WriteBmp24File(RgbPicture(320, 240), dir.File("small.bmp"), &error)) << error;
  // --json comes before the command, so each refusal is read from the document.
  std::vector<std::string> args = {"--json", "draw"};
  for (const std::string& arg : GetParam().args) args.push_back(InFolder(arg, dir));
  const e2e::ProcessResult run = RunZevtool({}, args);
  ASSERT_TRUE(ExitedWith(run, kExitFailed));
  const JsonValue document = JsonOutput(run);
  EXPECT_EQ(document.String("error"), InFolder(GetParam().error, dir));
  // An empty status means the case has no status to check.
  if (!GetParam().status.empty()) {
    EXPECT_EQ(document.String("status"), GetParam().status);
  }
}

// In RectangleOffScreen, x 630 plus width 11 reaches 641, one column past the 640. Each case's
// name becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZevtoolDrawRefusals,
    ::testing::Values(
        DrawRefusal{"RectangleOffScreen", {"rect", "red", "630", "0", "11", "10", "--mode", "640x480"},
                    "ZEV_INVALID_DRAW_REQ", "the rectangle does not fit the 640x480 screen"},
        DrawRefusal{"MissingPicture", {"picture", "{dir}/missing.bmp"}, "",
                    "cannot read {dir}/missing.bmp: No such file or directory"},
        DrawRefusal{"NotABmp", {"picture", "{dir}/not-a-bmp.bmp", "--mode", "640x480"}, "ZEV_WRONG_FILE_FORMAT",
                    "{dir}/not-a-bmp.bmp is not an uncompressed 24-bit BMP"},
        DrawRefusal{"PictureOfAnotherSize", {"picture", "{dir}/small.bmp", "--mode", "640x480"},
                    "ZEV_RESOLUTION_MISMATCH", "{dir}/small.bmp is not a 640x480 picture (give --mode)"}),
    [](const auto& info) { return info.param.name; });

TEST(ZevtoolHdmi, OnReportsTheAudioPagesSettingsAndSetsThePreferredMode) {
  if (!ImageMagickAvailable()) GTEST_SKIP() << "ImageMagick is needed to read the capture";
  TempDir dir;
  const e2e::ProcessResult run = RunZevtoolScript(
      {}, "\"$ZEVTOOL\" hdmi on --source i2s0 --fs auto --mclk 512 --suppression on && \"$ZEVSIM\" ctl capture " +
              dir.File("screen.bmp") + " && \"$ZEVTOOL\" --json hdmi off");
  // The report is cut at the first rule followed by a blank line, which is the closing rule,
  // because the opening rule is followed by text.
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  // The board plays 48 kHz on I2S input 0, which the automatic detection finds.
  EXPECT_EQ(run.out.substr(0, run.out.find("-----------------------------------------------\n\n") + 49),
            "HDMI Audio enabled successfully \n"
            "Settings applied to HDMI are:\n"
            "-----------------------------------------------\n"
            "HDMI Port Type : DC_PORT_HDMI_AV \n"
            "HDMI Audio : AUDIO_I2S0\n"
            "AudioFS : Auto Detect (48 kHz)\n"
            "MCLK : 512 * Fs\n"
            "N_SVAL : Default\n"
            "Suppression : Enable\n"
            "-----------------------------------------------\n\n");
  const auto screen = Captured(dir, run);
  ASSERT_TRUE(screen);
  // The capture is 1920 x 1080, the default monitor's preferred mode, which hdmi on sets.
  EXPECT_EQ(screen->width, 1920u);
  EXPECT_EQ(screen->height, 1080u);
  // The last "{" starts the hdmi off document, which is the script's final output.
  const std::string last = run.out.substr(run.out.rfind("{"));
  const std::optional<JsonValue> off = ParseJsonDocument(last);
  ASSERT_TRUE(off) << run.out;
  EXPECT_EQ(off->String("command"), "hdmi off");
  EXPECT_EQ(off->String("status"), "ZEV_SUCCESS");
}

TEST(ZevtoolHdmi, PreferredModeOutsideTheTableIsRefusedWithThePagesReason) {
  TempDir dir;
  const std::string edid = dir.Write("1366.bin", Edid1366x768());
  // This EDID prefers 1366 x 768, and hdmi on must fail with the page's message.
  const e2e::ProcessResult run = RunZevtool({"--monitor-edid", edid}, {"hdmi", "on", "--json"});
  ASSERT_TRUE(ExitedWith(run, kExitFailed));
  const JsonValue document = JsonOutput(run);
  EXPECT_EQ(document.String("error"), "Mode not found in DMT table, Can not initialize HDMI; Failed to enable HDMI...");
  EXPECT_EQ(document.String("status"), "ZEV_LIB_FAILURE");
  // Even without --source, the settings in the failure document name AUDIO_I2S0.
  EXPECT_EQ(document.Get("settings")->String("source"), "AUDIO_I2S0");
}

}  // namespace
}  // namespace zev::testing
