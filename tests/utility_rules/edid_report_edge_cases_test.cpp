// The EDID report's decoding rules on made-up blocks: letters, numbers and flags of the
// report lines, the established- and standard-timing rules, the preferred entry, the
// picture it selects, and blocks that are not EDIDs at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ZEVUtility/rules/edid_report.h"
#include "ZEVUtility/rules/utf16.h"
#include "tests/support/monitor_edids.h"

namespace zev::utility {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Changes = std::vector<std::pair<size_t, uint8_t>>;

// An 18-byte detailed timing (no sync offsets, no size): pixel clock in 10 kHz units.
void PutTiming(std::vector<uint8_t>& b, uint32_t clock10kHz, uint32_t hActive, uint32_t hBlank, uint32_t vActive,
               uint32_t vBlank) {
  const uint8_t d[18] = {static_cast<uint8_t>(clock10kHz),
                         static_cast<uint8_t>(clock10kHz >> 8),
                         static_cast<uint8_t>(hActive),
                         static_cast<uint8_t>(hBlank),
                         static_cast<uint8_t>((hActive >> 8) << 4 | (hBlank >> 8)),
                         static_cast<uint8_t>(vActive),
                         static_cast<uint8_t>(vBlank),
                         static_cast<uint8_t>((vActive >> 8) << 4 | (vBlank >> 8)),
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1E};
  std::copy(std::begin(d), std::end(d), b.begin() + 54);
}

// A plain block: EDID 1.3, digital, RGB colour, preferring 1280 x 720 at 60 Hz, no
// established timings, every standard-timing slot unused.
std::vector<uint8_t> Block(const Changes& changes = {}) {
  std::vector<uint8_t> b(128, 0);
  const uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::copy(std::begin(header), std::end(header), b.begin());
  b[18] = 1;
  b[19] = 3;
  b[20] = 0x80;
  b[24] = 0x0A;
  std::fill(b.begin() + 38, b.begin() + 54, 0x01);
  PutTiming(b, 7425, 1280, 370, 720, 30);
  for (const auto& [offset, value] : changes) b[offset] = value;
  return b;
}

std::string ReportOf(const std::vector<uint8_t>& block) { return ToUtf8(EdidReportShow(block).report); }

std::vector<std::string> EntriesOf(const EdidReport& r) {
  std::vector<std::string> out;
  for (const auto& e : r.timings.entries) out.push_back(ToUtf8(e));
  return out;
}

TEST(EdidReportLines, FieldsAndFlags) {
  struct Case {
    const char* what;
    Changes changes;
    std::string line;  // a whole line of the report
  };
  const Case cases[] = {
      {"letters", {{8, 0x04}, {9, 0x43}}, "  Manufacturer ID ................................ ABC\r\n"},
      {"product, byte 11 first", {{10, 0x34}, {11, 0x12}},
       "  Product ID ....................................... 0x1234\r\n"},
      {"week below 10", {{16, 5}, {17, 21}},
       "  Date .............................................. 2011, Iso Week  5\r\n"},
      {"revision", {{18, 1}, {19, 4}}, "  EDID Revision ................................... 1.4\r\n"},
      {"DFP", {{20, 0x81}}, "  Video Input signal type ........................  Digital VESA DFP 1.x\r\n"},
      {"analog .714", {{20, 0x20}}, "  Video Input signal type ........................ Analog .714/.286V, \r\n"},
      {"analog 1.00", {{20, 0x40}}, "Analog 1.00/.400V, \r\n"},
      {"analog .700/.000", {{20, 0x60}}, "Analog .700/.000V, \r\n"},
      {"no sync kind", {{20, 0x00}}, "  Sync input support .............................    \r\n"},
      {"composite only", {{20, 0x04}}, "  Sync input support .............................  , Composite \r\n"},
      {"size", {{21, 160}, {22, 90}}, "  Screen size ...................................... 160x90 cm\r\n"},
      {"monochrome", {{24, 0x02}}, "\r\n Display type.............................. Monochrome\r\n"},
      {"non-RGB", {{24, 0x12}}, "\r\n Display type............................... non-RGB Color\r\n"},
      {"undefined type", {{24, 0x1A}}, "\r\nDisplay type............................... Undefined DispType\r\n"},
      {"no power states", {{24, 0x0A}}, "  Power management.............................    \r\n"},
      {"suspend only", {{24, 0x4A}}, "  Power management.............................  , Suspend \r\n"},
      {"sRGB", {{24, 0x0E}}, "  Default color space.............................. sRGB\r\n"},
      {"preferred", {}, "  Preferred Mode ................................. 1280x720 @ 60Hz\r\n"},
  };
  for (const Case& c : cases) EXPECT_THAT(ReportOf(Block(c.changes)), HasSubstr(c.line)) << c.what;
  // Without their bits neither the colour space nor the preferred mode is reported.
  const std::string plain = ReportOf(Block({{24, 0x08}}));
  EXPECT_THAT(plain, Not(HasSubstr("sRGB")));
  EXPECT_THAT(plain, Not(HasSubstr("Preferred Mode")));
  // The other lines are there all the same, and it ends with the power line.
  EXPECT_THAT(plain, ::testing::EndsWith("  Power management.............................    \r\n"));
}

TEST(EdidTimingList, StandardTimingSlots) {
  struct Case {
    uint8_t b0, b1;
    std::string text;  // of the slot's record; empty for a skipped slot
    bool listed;
  };
  const Case cases[] = {
      {0xD1, 0xC0, "              1920 x 1080 @ 60Hz - VESA STD ", true},   // 16:9
      {0x81, 0x40, "              1280 x 960 @ 60Hz - VESA STD ", false},   // 4:3, no row
      {0x81, 0x80, "              1280 x 1024 @ 60Hz - VESA STD ", true},   // 5:4
      {0x95, 0x00, "              1440 x 900 @ 60Hz - VESA STD ", true},    // 16:10
      {0x81, 0x68, "              1280 x 960 @ 100Hz - VESA STD ", false},  // bits 5-0 = 40
      {0x31, 0x40, "              640 x 480 @ 60Hz - VESA STD ", true},
      {0x01, 0x01, "", false},
      {0x01, 0x40, "", false},
      {0x81, 0x01, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const EdidReport r = EdidReportShow(Block({{42, c.b0}, {43, c.b1}}));  // slot 2
    EXPECT_EQ(ToUtf8(r.timings.standardTimings[2].text), c.text);
    const auto entries = EntriesOf(r);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), c.text), c.listed ? 1 : 0);
    EXPECT_EQ(entries.size(), c.listed ? 2u : 1u) << "the preferred entry and this one";
  }
}

TEST(EdidTimingList, EstablishedTimingsOnlyWithATableRow) {
  struct Case {
    size_t byte;
    int bit;
    std::string text;
    bool listed;
  };
  const Case cases[] = {
      {36, 0, "              1280 x 1024 @ 75Hz - VESA   ", true},
      {36, 4, "              1024 x 768 @ 87Hz -(I)  IBM - Interlaced ", false},
      {36, 5, "              832 x 624 @ 75Hz - Apple, Mac II  ", false},
      {35, 1, "              800 x 600 @ 56Hz - VESA ", false},
      {35, 5, "              640 x 480 @ 60Hz - IBM, VGA ", true},
      {35, 7, "              720 x 400 @ 70Hz - IBM, VGA ", false},
  };
  for (const Case& c : cases) {
    const auto entries = EntriesOf(EdidReportShow(Block({{c.byte, static_cast<uint8_t>(1 << c.bit)}})));
    EXPECT_EQ(std::count(entries.begin(), entries.end(), c.text), c.listed ? 1 : 0) << c.text;
  }
}

// A mode appears once: the first source to name it wins, and the preferred entry
// replaces whichever entry had its mode.
TEST(EdidTimingList, EachModeOnce) {
  // 800 x 600 at 60 Hz as an established timing (byte 35 bit 0) and a standard one.
  auto entries = EntriesOf(EdidReportShow(Block({{35, 0x01}, {38, 0x45}, {39, 0x40}})));
  EXPECT_THAT(entries, ::testing::Contains("              800 x 600 @ 60Hz - VESA  "));
  EXPECT_THAT(entries, Not(::testing::Contains("              800 x 600 @ 60Hz - VESA STD ")));

  // A standard timing equal to the preferred mode (81 C0: 1280 x 720 at 60 Hz).
  EXPECT_EQ(EntriesOf(EdidReportShow(Block({{38, 0x81}, {39, 0xC0}}))),
            std::vector<std::string>{"              1280 x 720 @ 60Hz (Preferred Mode)"});

  // An established timing equal to the preferred mode (800 x 600 at 60 Hz, 40 MHz).
  std::vector<uint8_t> block = Block({{35, 0x01}});
  PutTiming(block, 4000, 800, 256, 600, 28);
  EXPECT_EQ(EntriesOf(EdidReportShow(block)),
            std::vector<std::string>{"              800 x 600 @ 60Hz (Preferred Mode)"});
}

// The preferred mode is listed whether or not the table holds it, and picks the
// default picture of its size, Image_1280x1024.Bmp for sizes without one.
TEST(EdidTimingList, PreferredModeAndItsPicture) {
  struct Case {
    uint32_t clock10kHz, hActive, hBlank, vActive, vBlank;
    std::string entry;
    std::u16string picture;
  };
  const Case cases[] = {
      {7200, 1366, 134, 768, 32, "              1366 x 768 @ 60Hz (Preferred Mode)", u"Image_1280x1024.Bmp"},
      {2517, 640, 160, 480, 45, "              640 x 480 @ 59Hz (Preferred Mode)", u"Image_640x480.Bmp"},
      {4000, 800, 256, 600, 28, "              800 x 600 @ 60Hz (Preferred Mode)", u"Image_800x600.Bmp"},
      {10800, 1280, 408, 1024, 42, "              1280 x 1024 @ 60Hz (Preferred Mode)", u"Image_1280x1024.Bmp"},
      {10650, 1440, 464, 900, 34, "              1440 x 900 @ 59Hz (Preferred Mode)", u"Image_1440x900.Bmp"},
      {14850, 1920, 280, 1080, 45, "              1920 x 1080 @ 60Hz (Preferred Mode)", u"Image_1920x1080.Bmp"},
      {6500, 1024, 320, 768, 38, "              1024 x 768 @ 60Hz (Preferred Mode)", u"Image_1280x1024.Bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::vector<uint8_t> block = Block();
    PutTiming(block, c.clock10kHz, c.hActive, c.hBlank, c.vActive, c.vBlank);
    const EdidReport r = EdidReportShow(block);
    EXPECT_EQ(EntriesOf(r), std::vector<std::string>{c.entry});
    EXPECT_EQ(ToUtf8(r.timings.preferredEntry), c.entry);
    EXPECT_EQ(r.defaultPicture, c.picture);
  }
}

// Each entry maps back to the mode it came from; texts the list does not hold map to
// no mode.
TEST(EdidTimingList, EntryModes) {
  std::vector<uint8_t> block = Block({{35, 0x20}, {36, 0x01}, {38, 0x81}, {39, 0x80}});
  PutTiming(block, 7200, 1366, 134, 768, 32);
  const EdidReport r = EdidReportShow(block);
  const std::pair<std::u16string, TimingMode> expected[] = {
      {u"              1366 x 768 @ 60Hz (Preferred Mode)", {1366, 768, 60}},
      {u"              1280 x 1024 @ 60Hz - VESA STD ", {1280, 1024, 60}},
      {u"              1280 x 1024 @ 75Hz - VESA   ", {1280, 1024, 75}},
      {u"              640 x 480 @ 60Hz - IBM, VGA ", {640, 480, 60}},
  };
  ASSERT_EQ(r.timings.entries.size(), std::size(expected));
  for (const auto& [entry, mode] : expected) {
    EXPECT_EQ(TimingEntryMode(entry, r), mode) << ToUtf8(entry);
  }
  for (std::u16string_view other : {u"None", u"", u"              1366 x 768 @ 60Hz", u"1280 x 1024 @ 75Hz"}) {
    EXPECT_EQ(TimingEntryMode(other, r), std::nullopt) << ToUtf8(std::u16string(other));
  }
}

// Blocks that are no EDID: the "Bad EDID info" texts, a timing list of "None" alone,
// no mode for any entry, nothing else.
TEST(EdidReportBadInput, NotAnEdid) {
  std::vector<uint8_t> oneByteOff = Block();
  oneByteOff[7] = 0x01;
  std::vector<uint8_t> cutShort = Block();
  cutShort.pop_back();
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"all zero", std::vector<uint8_t>(128, 0x00)},
      {"all 0xFF", std::vector<uint8_t>(128, 0xFF)},
      {"header byte 7 wrong", oneByteOff},
      {"127 bytes", cutShort},
      {"nothing", {}},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    const EdidReport r = EdidReportShow(bytes);
    EXPECT_FALSE(r.headerOk);
    EXPECT_EQ(ToUtf8(r.edidBox), " Bad EDID info ");
    EXPECT_EQ(ToUtf8(r.logText), "Bad EDID info recieved from Monitor \r\n");
    EXPECT_EQ(EntriesOf(r), std::vector<std::string>{"None"});
    EXPECT_TRUE(r.report.empty() && r.rawDump.empty() && r.defaultPicture.empty());
    EXPECT_FALSE(r.edidMode);
    EXPECT_EQ(TimingEntryMode(u"None", r), std::nullopt);
  }
}

// Blocks with a right header but wrong content still get the full report: the
// checksum is only reported, and a first descriptor that is no timing (pixel clock 0)
// is decoded as it stands, refresh 0 included.
TEST(EdidReportBadInput, WrongContentIsReportedAsItStands) {
  std::vector<uint8_t> badSum = testing::DataEdid("asus-vw246-hdmi.bin");
  badSum.resize(128);
  badSum[127] = 0x00;
  EdidReport r = EdidReportShow(badSum);
  EXPECT_THAT(ToUtf8(r.report), HasSubstr("Preferred Mode ................................. 1920x1080 @ 60Hz"));
  EXPECT_THAT(ToUtf8(r.edidBox),
              HasSubstr("  Checksum ......................................... 0x00, wrong: expected 0xBD\r\n"));

  // A display range descriptor (00 00 00 FD ...) where the preferred timing belongs.
  std::vector<uint8_t> noClock = testing::DataEdid("asus-vw246-hdmi.bin");
  std::copy(noClock.begin() + 72, noClock.begin() + 90, noClock.begin() + 54);
  r = EdidReportShow(noClock);
  ASSERT_TRUE(r.edidMode);
  EXPECT_EQ(r.edidMode->dwPixClk, 0u);
  EXPECT_THAT(ToUtf8(r.report), HasSubstr("  Preferred Mode ................................. 0x312 @ 0Hz\r\n"));
  EXPECT_EQ(ToUtf8(r.timings.preferredEntry), "              0 x 312 @ 0Hz (Preferred Mode)");
  EXPECT_EQ(r.defaultPicture, u"Image_1280x1024.Bmp");

  // Version 2: reported, and flagged in the checks.
  r = EdidReportShow(Block({{18, 2}, {19, 0}}));
  EXPECT_THAT(ToUtf8(r.edidBox),
              HasSubstr("  EDID version ..................................... 2.0, "
                        "not a defined version (1.0 to 1.4)\r\n"));
}

}  // namespace
}  // namespace zev::utility
