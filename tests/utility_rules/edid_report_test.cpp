// The EDID report of the Display page on two real monitors, every text exact: the
// report lines, the raw dump, the timing list in its order, the checks after the dump.
#include "ZEVUtility/rules/edid_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEVUtility/rules/utf16.h"
#include "tests/support/monitor_edids.h"

namespace zev::utility {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> Utf8(const std::vector<std::u16string>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(ToUtf8(e));
  return out;
}

const std::string kRule(72, '-');

// The raw dump of eight labelled rows; the label of the ninth row ends it.
std::string Dump(const std::vector<std::string>& rows) {
  return "\r\nRaw EDID Info: \r\n" + kRule + "\r\n" + Join(rows) + "080|  \r\n" + kRule;
}

// The checks after the dump of a block with a right checksum.
std::string Checks(const std::string& checksum, const std::string& extensions, const std::string& version) {
  return Join({"", "", "EDID checks:", "  Checksum ......................................... " + checksum + ", correct",
               "  Extension blocks ................................. " + extensions,
               "  EDID version ..................................... " + version});
}

// Sony GDM-F520, an analog CRT: sync kinds, a power line with one state, no sRGB line.
TEST(EdidReport, AnalogMonitorExactTexts) {
  const std::vector<uint8_t> edid = testing::DataEdid("sony-gdmf520-vga.bin");
  const EdidReport r = EdidReportShow(edid);
  ASSERT_TRUE(r.headerOk);
  const std::string report = Join({
      "Monitor Information:",
      "  Manufacturer ID ................................ SNY",
      "  Product ID ....................................... 0x06B0",
      "  Date .............................................. 2000, Iso Week 52",
      "  EDID Revision ................................... 1.2",
      "  Video Input signal type ........................ Analog .700/.300V, ",
      "  Sync input support ............................. Separate, Composite, Sync-on-green",
      "  Screen size ...................................... 40x30 cm",
      "  Display type...................................... RGB Color",
      "  Power management.............................   , Active off/Sleep",
      "  Preferred Mode ................................. 1280x1024 @ 85Hz",
  });
  EXPECT_EQ(ToUtf8(r.report), report);
  EXPECT_EQ(ToUtf8(r.logText), report);
  const std::string dump = Dump({
      "000|  00 FF FF FF FF FF FF 00    4D D9 B0 06 01 01 01 01    ",
      "010|  34 0A 01 02 0E 28 1E 96    2B 0C C9 A0 57 47 9B 27    ",
      "020|  12 48 4C FF FF 80 E1 4F    D1 59 A9 59 81 99 71 59    ",
      "030|  61 59 45 59 81 4F 86 3D    00 C0 51 00 30 40 40 A0    ",
      "040|  13 00 84 23 11 00 00 1E    00 00 00 FD 00 30 AA 1E    ",
      "050|  89 25 00 0A 20 20 20 20    20 20 00 00 00 FC 00 47    ",
      "060|  44 4D 2D 46 35 32 30 0A    20 20 20 20 00 00 00 FF    ",
      "070|  00 32 37 30 30 36 37 37    0A 20 20 20 20 20 00 77    ",
  });
  EXPECT_EQ(ToUtf8(r.rawDump), dump);
  EXPECT_EQ(ToUtf8(r.edidBox), report + dump + Checks("0x77", "0", "1.2"));

  // Bytes 35 and 36 set every established bit; of those the table holds ten modes. Of
  // the standard timings (2048x1536, 1920x1440, 1600x1200, 1152x864 at 85 and 1280x960
  // at 75 have no row) three are listed, one of them as the preferred mode.
  EXPECT_EQ(Utf8(r.timings.entries), (std::vector<std::string>{
                                         "              1024 x 768 @ 60Hz - VESA ",
                                         "              1024 x 768 @ 70Hz - VESA ",
                                         "              1024 x 768 @ 75Hz - VESA  ",
                                         "              1024 x 768 @ 85Hz - VESA STD ",
                                         "              1280 x 1024 @ 75Hz - VESA   ",
                                         "              1280 x 1024 @ 85Hz (Preferred Mode)",
                                         "              640 x 480 @ 60Hz - IBM, VGA ",
                                         "              640 x 480 @ 72Hz - VESA ",
                                         "              640 x 480 @ 75Hz - VESA ",
                                         "              800 x 600 @ 60Hz - VESA  ",
                                         "              800 x 600 @ 72Hz - VESA  ",
                                         "              800 x 600 @ 75Hz - VESA   ",
                                         "              800 x 600 @ 85Hz - VESA STD ",
                                     }));
  EXPECT_EQ(ToUtf8(r.timings.preferredEntry), "              1280 x 1024 @ 85Hz (Preferred Mode)");
  EXPECT_EQ(r.defaultPicture, u"Image_1280x1024.Bmp");
  ASSERT_TRUE(r.edidMode);
  EXPECT_EQ(r.edidMode->dwPixClk, 157500000u);
}

// ASUS VW246 on HDMI, digital: the DFP line, every power state, sRGB, a week below 10,
// a standard timing of the preferred mode, an unused slot.
TEST(EdidReport, DigitalMonitorExactTexts) {
  const std::vector<uint8_t> edid = testing::DataEdid("asus-vw246-hdmi.bin");  // base block and one extension
  const EdidReport r = EdidReportShow(edid);
  ASSERT_TRUE(r.headerOk);
  const std::string report = Join({
      "Monitor Information:",
      "  Manufacturer ID ................................ ACI",
      "  Product ID ....................................... 0x24F2",
      "  Date .............................................. 2009, Iso Week  7",
      "  EDID Revision ................................... 1.3",
      "  Video Input signal type ........................  Digital Not VESA DFP 1.x",
      "  Screen size ...................................... 53x30 cm",
      "  Display type...................................... RGB Color",
      "  Power management............................. Standby, Suspend, Active off/Sleep",
      "  Default color space.............................. sRGB",
      "  Preferred Mode ................................. 1920x1080 @ 60Hz",
  });
  EXPECT_EQ(ToUtf8(r.report), report);
  EXPECT_EQ(ToUtf8(r.logText), report);
  const std::string dump = Dump({
      "000|  00 FF FF FF FF FF FF 00    04 69 F2 24 01 01 01 01    ",
      "010|  07 13 01 03 80 35 1E 78    EE C4 F6 A3 57 4A 9C 23    ",
      "020|  11 4F 54 BF EF 00 71 4F    81 80 81 40 95 00 A9 40    ",
      "030|  B3 00 D1 C0 01 01 02 3A    80 18 71 38 2D 40 58 2C    ",
      "040|  45 00 13 2B 21 00 00 1E    00 00 00 FD 00 38 4C 1F    ",
      "050|  53 11 00 0A 20 20 20 20    20 20 00 00 00 FC 00 56    ",
      "060|  57 32 34 36 0A 20 20 20    20 20 20 20 00 00 00 FF    ",
      "070|  00 39 32 4C 4D 51 53 30    30 32 33 30 32 0A 01 BD    ",
  });
  EXPECT_EQ(ToUtf8(r.rawDump), dump);
  EXPECT_EQ(ToUtf8(r.edidBox), report + dump + Checks("0xBD", "1", "1.3"));
  // 1920 x 1080 at 60 Hz is a standard timing too (D1 C0): only the preferred entry is
  // left of it. 1152x864, 1280x960, 800x600 at 56, 640x480 at 67, 720x400 and 832x624
  // have no row.
  EXPECT_EQ(Utf8(r.timings.entries), (std::vector<std::string>{
                                         "              1024 x 768 @ 60Hz - VESA ",
                                         "              1024 x 768 @ 70Hz - VESA ",
                                         "              1024 x 768 @ 75Hz - VESA  ",
                                         "              1280 x 1024 @ 60Hz - VESA STD ",
                                         "              1280 x 1024 @ 75Hz - VESA   ",
                                         "              1440 x 900 @ 60Hz - VESA STD ",
                                         "              1600 x 1200 @ 60Hz - VESA STD ",
                                         "              1680 x 1050 @ 60Hz - VESA STD ",
                                         "              1920 x 1080 @ 60Hz (Preferred Mode)",
                                         "              640 x 480 @ 60Hz - IBM, VGA ",
                                         "              640 x 480 @ 72Hz - VESA ",
                                         "              640 x 480 @ 75Hz - VESA ",
                                         "              800 x 600 @ 60Hz - VESA  ",
                                         "              800 x 600 @ 72Hz - VESA  ",
                                         "              800 x 600 @ 75Hz - VESA   ",
                                     }));
  EXPECT_EQ(r.defaultPicture, u"Image_1920x1080.Bmp");
  EXPECT_EQ(ToUtf8(r.timings.standardTimings[6].text), "              1920 x 1080 @ 60Hz - VESA STD ");
  EXPECT_TRUE(r.timings.standardTimings[7].text.empty()) << "01 01 is an unused slot";
}

}  // namespace
}  // namespace zev::utility
