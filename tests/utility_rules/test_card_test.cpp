// Test cards: what shows a person at once that a picture is cropped, shifted,
// mis-scaled or upside down, and the caption that names its size; the default picture
// files as another decoder reads them.
#include "ZEVUtility/rules/test_card.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ZEVUtility/rules/card_font.h"
#include "ZEVUtility/rules/default_picture_file.h"
#include "ZEVUtility/rules/picture_list.h"
#include "tests/support/picture_compare.h"
#include "tests/support/reference_decoder.h"
#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

struct Size {
  uint32_t width, height;
};
const Size kSizes[] = {{640, 480}, {1366, 768}, {1920, 1080}, {320, 240}, {33, 21}, {3, 2}, {1, 1}};

// Every outermost pixel is the border's, and the border is one pixel wide.
TEST(TestCard, OnePixelBorder) {
  for (const Size s : kSizes) {
    SCOPED_TRACE(CardSizeCaption(s.width, s.height));
    const RgbPicture p = TestCard(s.width, s.height);
    ASSERT_EQ(p.width, s.width);
    ASSERT_EQ(p.height, s.height);
    for (uint32_t x = 0; x < s.width; ++x) {
      EXPECT_EQ(p.Pixel(x, 0), kCardBorder);
      EXPECT_EQ(p.Pixel(x, s.height - 1), kCardBorder);
    }
    for (uint32_t y = 0; y < s.height; ++y) {
      EXPECT_EQ(p.Pixel(0, y), kCardBorder);
      EXPECT_EQ(p.Pixel(s.width - 1, y), kCardBorder);
    }
    if (s.width < 3 || s.height < 3) continue;
    for (uint32_t y = 1; y + 1 < s.height; ++y) EXPECT_NE(p.Pixel(1, y), kCardBorder) << y;
    for (uint32_t x = 1; x + 1 < s.width; ++x) EXPECT_NE(p.Pixel(x, s.height - 2), kCardBorder) << x;
  }
}

// The eight bars lie across the middle row in their order, equally wide, and cover
// the middle three quarters of it.
TEST(TestCard, ColourBarsAcrossTheMiddle) {
  for (const Size s : {Size{640, 480}, Size{1366, 768}, Size{1920, 1080}, Size{33, 21}}) {
    SCOPED_TRACE(CardSizeCaption(s.width, s.height));
    const RgbPicture p = TestCard(s.width, s.height);
    const uint32_t y = s.height / 2 + 1;  // below the horizontal centre line
    std::vector<uint32_t> colours;
    std::map<uint32_t, uint32_t> widths;
    for (uint32_t x = 1; x + 1 < s.width; ++x) {  // inside the border
      const uint32_t c = p.Pixel(x, y);
      if (std::find(kCardBars.begin(), kCardBars.end(), c) == kCardBars.end()) continue;
      if (colours.empty() || colours.back() != c) colours.push_back(c);
      ++widths[c];
    }
    EXPECT_EQ(colours, std::vector<uint32_t>(kCardBars.begin(), kCardBars.end()));
    uint32_t narrowest = s.width, widest = 0, total = 0;
    for (const auto& [colour, width] : widths) {
      narrowest = std::min(narrowest, width);
      widest = std::max(widest, width);
      total += width;
    }
    EXPECT_LE(widest - narrowest, 1u);
    EXPECT_NEAR(total, s.width * 3 / 4, 2);
  }
}

// Grid lines run through the centre (brighter there), at one spacing across and
// down, so the cells are square; the corner marks tell top from bottom and left from
// right.
TEST(TestCard, SquareGridThroughTheCentreAndCornerMarks) {
  for (const Size s : {Size{640, 480}, Size{1366, 768}, Size{1920, 1080}}) {
    SCOPED_TRACE(CardSizeCaption(s.width, s.height));
    const RgbPicture p = TestCard(s.width, s.height);
    EXPECT_EQ(p.Pixel(s.width / 2, 1), kCardCentreLines);
    EXPECT_EQ(p.Pixel(1, s.height / 2), kCardCentreLines);
    // Lines crossing the row just below the top border and the column just right of the
    // left border (the centre lines among them).
    std::vector<uint32_t> across, down;
    for (uint32_t x = 1; x + 1 < s.width; ++x) {
      if (p.Pixel(x, 1) == kCardGrid || p.Pixel(x, 1) == kCardCentreLines) across.push_back(x);
    }
    for (uint32_t y = 1; y + 1 < s.height; ++y) {
      if (p.Pixel(1, y) == kCardGrid || p.Pixel(1, y) == kCardCentreLines) down.push_back(y);
    }
    ASSERT_GE(across.size(), 4u);
    ASSERT_GE(down.size(), 4u);
    const uint32_t spacing = across[1] - across[0];
    for (size_t i = 1; i < across.size(); ++i) EXPECT_EQ(across[i] - across[i - 1], spacing);
    for (size_t i = 1; i < down.size(); ++i) EXPECT_EQ(down[i] - down[i - 1], spacing);
    EXPECT_EQ(p.Pixel(2, 2), kCardCornerMarks[0]);
    EXPECT_EQ(p.Pixel(s.width - 3, 2), kCardCornerMarks[1]);
    EXPECT_EQ(p.Pixel(2, s.height - 3), kCardCornerMarks[2]);
    EXPECT_EQ(p.Pixel(s.width - 3, s.height - 3), kCardCornerMarks[3]);
  }
}

// Reads the caption back: each glyph pixel of the font is a square of ink, every
// other pixel of the caption's box is paper.
void ExpectCaption(const RgbPicture& p, std::string_view caption) {
  const CardLayout l = TestCardLayout(p.width, p.height, caption);
  const uint32_t s = l.captionScale;
  ASSERT_GT(s, 0u) << "no room for the caption";
  ASSERT_LE(l.captionPaper.x + l.captionPaper.width, p.width);
  for (uint32_t y = 0; y < l.captionPaper.height; ++y) {
    for (uint32_t x = 0; x < l.captionPaper.width; ++x) {
      const uint32_t gx = x / s, gy = y / s;  // in glyph pixels, from the box's corner
      bool ink = false;
      if (gx >= 1 && gy >= 1 && gy <= kGlyphHeight && (gx - 1) / kGlyphAdvance < caption.size()) {
        const uint32_t column = (gx - 1) % kGlyphAdvance;
        const GlyphRows* glyph = CardGlyph(caption[(gx - 1) / kGlyphAdvance]);
        ASSERT_NE(glyph, nullptr) << caption;
        ink = column < kGlyphWidth && ((*glyph)[gy - 1] >> (kGlyphWidth - 1 - column) & 1) != 0;
      }
      ASSERT_EQ(p.Pixel(l.captionPaper.x + x, l.captionPaper.y + y), ink ? kCardInk : kCardPaper)
          << caption << " at " << x << "," << y;
    }
  }
}

TEST(TestCard, CaptionNamesTheSize) {
  for (const Size s : {Size{640, 480}, Size{1366, 768}, Size{1920, 1080}, Size{320, 240}, Size{40, 30}}) {
    const std::string caption = CardSizeCaption(s.width, s.height);
    SCOPED_TRACE(caption);
    ExpectCaption(TestCard(s.width, s.height), caption);
  }
  ExpectCaption(MonitorPreview(), "MONITOR OK");
  ExpectCaption(NoMonitorPreview(), "NO MONITOR");
  EXPECT_EQ(TestCardLayout(33, 21, "33x21").captionScale, 0u) << "too narrow for five glyphs";
}

// No two characters of the font look alike ("0" and "O" included), or a caption could
// be misread.
TEST(TestCard, FontGlyphsAllDiffer) {
  const std::string characters = "0123456789xIKMNORT";
  std::set<GlyphRows> seen;
  for (char c : characters) {
    const GlyphRows* glyph = CardGlyph(c);
    ASSERT_NE(glyph, nullptr) << c;
    EXPECT_TRUE(seen.insert(*glyph).second) << c << " looks like another glyph";
  }
  EXPECT_EQ(CardGlyph('Q'), nullptr);
}

TEST(TestCard, PreviewsShowWhetherAMonitorAnswers) {
  const RgbPicture none = NoMonitorPreview();
  const RgbPicture monitor = MonitorPreview();
  ASSERT_EQ(none.width, 320u);
  ASSERT_EQ(none.height, 240u);
  ASSERT_EQ(monitor.width, 320u);
  ASSERT_EQ(monitor.height, 240u);
  EXPECT_EQ(none.Pixel(0, 0), kNoMonitorBorder);
  EXPECT_EQ(none.Pixel(319, 239), kNoMonitorBorder);
  EXPECT_EQ(monitor.Pixel(0, 0), kCardBorder);
  // No signal: no bars in the middle.
  for (uint32_t x = 1; x < 319; ++x) EXPECT_EQ(none.Pixel(x, 121), kCardBackground) << x;
  EXPECT_EQ(monitor.Pixel(50, 121), kCardBars[0]);
}

// The five default pictures as files: ImageMagick reads each back as the card of its
// size; a file of that name already there is left as it is and drawn instead.
TEST(DefaultPictureFile, WrittenOnceAndReadBackByImageMagick) {
  if (!testing::ImageMagickAvailable()) FAIL() << "ImageMagick is not installed (scripts/install-deps.sh)";
  testing::TempDir dir;
  for (const DefaultPicture& picture : kDefaultPictures) {
    const std::string name(picture.name.begin(), picture.name.end());
    SCOPED_TRACE(name);
    std::string error;
    const std::string path = EnsureDefaultPictureFile(picture, dir.path().string(), &error);
    ASSERT_EQ(path, dir.File(name)) << error;
    EXPECT_EQ(PictureFilePath(picture.name, dir.path().string()), path);
    const auto read = testing::ReadWithImageMagick(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(testing::SamePicture(*read, TestCard(picture.width, picture.height)));
  }
  // Only the five files: nothing left over from writing them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5);

  testing::TempDir other;
  const std::vector<uint8_t> own = {'m', 'i', 'n', 'e'};
  const std::string path = other.Write("Image_800x600.Bmp", own);
  std::string error;
  EXPECT_EQ(EnsureDefaultPictureFile(kDefaultPictures[1], other.path().string(), &error), path);
  EXPECT_EQ(testing::ReadFileBytes(path), own);

  EXPECT_EQ(EnsureDefaultPictureFile(kDefaultPictures[0], other.File("missing"), &error), "");
  EXPECT_EQ(error, "cannot create a file in the folder '" + other.File("missing") + "': No such file or directory");
  EXPECT_EQ(PictureFilePath(u"/home/ute/Größe.bmp", "/tmp"), "/home/ute/Größe.bmp");
}

// A file written over an existing one replaces it whole.
TEST(DefaultPictureFile, WritingReplacesAnOlderFileWhole) {
  testing::TempDir dir;
  const std::string path = dir.Write("card.bmp", std::vector<uint8_t>(1 << 20, 0xAB));
  std::string error;
  ASSERT_TRUE(WriteBmp24File(TestCard(64, 48), path, &error)) << error;
  EXPECT_EQ(testing::ReadFileBytes(path), EncodeBmp24(TestCard(64, 48)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace zev::utility
