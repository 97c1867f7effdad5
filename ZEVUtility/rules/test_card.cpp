/*
 * Lays out and draws the test card. TestCardLayout derives every part's place from the size and
 * caption, and DrawCard paints the background, then the grid, corner marks and bars only when
 * there is signal, then the caption and the border. Later parts paint over earlier ones. Every
 * part is drawn through Fill, which clips to the picture.
 */
#include "ZEVUtility/rules/test_card.h"

#include <algorithm>

#include "ZEVUtility/rules/card_font.h"

namespace zev::utility {
namespace {

constexpr uint32_t kBarCount = kCardBars.size();
constexpr uint32_t kCornerInset = 2;

// Fills the part of the box that lies inside the picture.
void Fill(RgbPicture& p, uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint32_t colour) {
  // Boxes reaching past the edge are cut there; a box starting past it leaves the loops empty. The
  // 64-bit sums of 32-bit values cannot wrap.
  const uint64_t right = std::min<uint64_t>(x + width, p.width);
  const uint64_t bottom = std::min<uint64_t>(y + height, p.height);
  for (uint64_t row = y; row < bottom; ++row) {
    for (uint64_t column = x; column < right; ++column) {
      p.SetPixel(static_cast<uint32_t>(column), static_cast<uint32_t>(row), colour);
    }
  }
}

void DrawGrid(RgbPicture& p, const CardLayout& l) {
  // Starting at the centre modulo the spacing puts a line through the centre: 640x480 gives
  // spacing 60, centre 320, first line at 20.
  for (uint64_t x = l.centreX % l.gridSpacing; x < p.width; x += l.gridSpacing) Fill(p, x, 0, 1, p.height, kCardGrid);
  for (uint64_t y = l.centreY % l.gridSpacing; y < p.height; y += l.gridSpacing) Fill(p, 0, y, p.width, 1, kCardGrid);
  // Drawn after the grid so the bright centre lines lie over its lines.
  Fill(p, l.centreX, 0, 1, p.height, kCardCentreLines);
  Fill(p, 0, l.centreY, p.width, 1, kCardCentreLines);
}

void DrawCornerMarks(RgbPicture& p, const CardLayout& l) {
  const uint64_t m = l.cornerMark;
  if (m == 0) return;
  const uint64_t left = kCornerInset;
  const uint64_t top = kCornerInset;
  // TestCardLayout gives a mark only for a shorter side of at least 10 and caps it at a quarter of
  // that side, so this stays at or after column 0.
  const uint64_t right = p.width - kCornerInset - m;
  const uint64_t bottom = p.height - kCornerInset - m;
  Fill(p, left, top, m, m, kCardCornerMarks[0]);
  Fill(p, right, top, m, m, kCardCornerMarks[1]);
  Fill(p, left, bottom, m, m, kCardCornerMarks[2]);
  Fill(p, right, bottom, m, m, kCardCornerMarks[3]);
}

void DrawBars(RgbPicture& p, const CardBox& bars) {
  for (uint32_t i = 0; i < kBarCount; ++i) {
    // Integer division spreads the remainder: width 100 gives edges 0, 12, 25, 37, 50, 62, 75, 87,
    // 100, so the bars meet without gaps.
    const uint64_t from = bars.x + uint64_t{bars.width} * i / kBarCount;
    const uint64_t to = bars.x + uint64_t{bars.width} * (i + 1) / kBarCount;
    Fill(p, from, bars.y, to - from, bars.height, kCardBars[i]);
  }
}

void DrawCaption(RgbPicture& p, const CardLayout& l, std::string_view caption) {
  const uint32_t s = l.captionScale;
  // A scale of 0 means the caption did not fit: neither box nor glyphs are drawn.
  if (s == 0) return;
  const CardBox& paper = l.captionPaper;
  Fill(p, paper.x, paper.y, paper.width, paper.height, kCardPaper);
  for (size_t i = 0; i < caption.size(); ++i) {
    const GlyphRows* glyph = CardGlyph(caption[i]);
    // A character without a glyph still keeps its place, since left is counted from i.
    if (glyph == nullptr) continue;
    const uint64_t left = paper.x + s + uint64_t{i} * kGlyphAdvance * s;
    for (uint32_t row = 0; row < kGlyphHeight; ++row) {
      for (uint32_t column = 0; column < kGlyphWidth; ++column) {
        // The row's most significant glyph bit is its leftmost column.
        if (((*glyph)[row] >> (kGlyphWidth - 1 - column) & 1) == 0) continue;
        Fill(p, left + uint64_t{column} * s, paper.y + s + uint64_t{row} * s, s, s, kCardInk);
      }
    }
  }
}

void DrawBorder(RgbPicture& p, uint32_t colour) {
  Fill(p, 0, 0, p.width, 1, colour);
  Fill(p, 0, p.height - 1, p.width, 1, colour);
  Fill(p, 0, 0, 1, p.height, colour);
  Fill(p, p.width - 1, 0, 1, p.height, colour);
}

RgbPicture DrawCard(uint32_t width, uint32_t height, std::string_view caption, bool signal, uint32_t border) {
  RgbPicture p(width, height);
  // Returning before any drawing keeps width - 1 and height - 1 in DrawBorder from being taken of
  // zero.
  if (width == 0 || height == 0) return p;
  const CardLayout l = TestCardLayout(width, height, caption);
  Fill(p, 0, 0, width, height, kCardBackground);
  if (signal) {
    DrawGrid(p, l);
    DrawCornerMarks(p, l);
    DrawBars(p, l.bars);
  }
  DrawCaption(p, l, caption);
  DrawBorder(p, border);
  return p;
}

}  // namespace

CardLayout TestCardLayout(uint32_t width, uint32_t height, std::string_view caption) {
  CardLayout l;
  // An eighth of the shorter side, at least 4: 320x240 gives 30.
  l.gridSpacing = std::max<uint32_t>(4, std::min(width, height) / 8);
  l.centreX = width / 2;
  l.centreY = height / 2;
  // A shorter side under 10 has no marks. Otherwise a third of the spacing, at least 1, capped at
  // a quarter of that side: 320x240 gives 10.
  l.cornerMark = std::min(width, height) >= 4 * kCornerInset + 2 ? std::max<uint32_t>(1, l.gridSpacing / 3) : 0;
  l.cornerMark = std::min(l.cornerMark, std::min(width, height) / 4);
  // The middle quarter of the height from 3/8 down, less an eighth of the width on each side:
  // 320x240 gives x 40, y 90, 240 by 60.
  l.bars = {width / 8, height * 3 / 8, width - 2 * (width / 8), height / 4};

  // The caption about a tenth of the height tall, as large as the width leaves room for,
  // on a box one glyph pixel wider all round, centred on the upper quarter line.
  const uint64_t columns = caption.empty() ? 0 : uint64_t{caption.size()} * kGlyphAdvance - 1 + 2;
  const uint64_t rows = kGlyphHeight + 2;
  // Scale from the height first, then cut so the box fits within the width and the height less 4
  // pixels.
  uint64_t scale = std::max<uint64_t>(1, height / (10 * kGlyphHeight));
  if (columns > 0) scale = std::min({scale, (uint64_t{width} > 4 ? width - 4 : 0) / columns,
                                     (uint64_t{height} > 4 ? height - 4 : 0) / rows});
  if (columns == 0 || scale == 0) return l;
  l.captionScale = static_cast<uint32_t>(scale);
  l.captionPaper.width = static_cast<uint32_t>(columns * scale);
  l.captionPaper.height = static_cast<uint32_t>(rows * scale);
  l.captionPaper.x = (width - l.captionPaper.width) / 2;
  const uint32_t centre = height / 4;
  // Centred on the quarter line unless that would put the box's top above row 2; then it starts at
  // row 2.
  l.captionPaper.y = centre > l.captionPaper.height / 2 + 2 ? centre - l.captionPaper.height / 2 : 2;
  return l;
}

std::string CardSizeCaption(uint32_t width, uint32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

RgbPicture TestCard(uint32_t width, uint32_t height) {
  return DrawCard(width, height, CardSizeCaption(width, height), true, kCardBorder);
}

RgbPicture CaptionedTestCard(uint32_t width, uint32_t height, std::string_view caption) {
  return DrawCard(width, height, caption, true, kCardBorder);
}

RgbPicture MonitorPreview() { return DrawCard(kPreviewWidth, kPreviewHeight, "MONITOR OK", true, kCardBorder); }

// Without signal only the background, caption and red border are drawn.
RgbPicture NoMonitorPreview() { return DrawCard(kPreviewWidth, kPreviewHeight, "NO MONITOR", false, kNoMonitorBorder); }

}  // namespace zev::utility
