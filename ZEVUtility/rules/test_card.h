#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/video/picture/rgb_picture.h"

namespace zev::utility {

// A test card of any size, so that a person looking at the monitor sees at once a
// picture that is cropped (a border side or a corner mark is missing), shifted (the
// bright centre lines of the grid are off the screen's centre), mis-scaled (the grid's
// squares are not square, the written size is not the mode's) or upside down (the
// red mark is not top left). From the back: a dark background with a square grid
// drawn out from the centre, four corner marks, eight colour bars across the middle,
// a caption (normally the size, "1920x1080") in white on a black box in the upper
// quarter, and a one-pixel white border around everything.
inline constexpr uint32_t kCardBackground = 0x202020;
inline constexpr uint32_t kCardGrid = 0x606060;
inline constexpr uint32_t kCardCentreLines = 0xB0B0B0;
inline constexpr uint32_t kCardBorder = 0xFFFFFF;
inline constexpr uint32_t kCardInk = 0xFFFFFF;
inline constexpr uint32_t kCardPaper = 0x000000;
inline constexpr std::array<uint32_t, 8> kCardBars{0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                                   0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
// Corner marks: top left, top right, bottom left, bottom right.
inline constexpr std::array<uint32_t, 4> kCardCornerMarks{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

struct CardBox {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Where the parts of a card of that size go.
struct CardLayout {
  uint32_t gridSpacing = 0;  // between grid lines; lines run through the centre
  uint32_t centreX = 0;
  uint32_t centreY = 0;
  uint32_t cornerMark = 0;  // side of the corner marks, 2 pixels inside the border
  CardBox bars;             // bar i covers x + width * i / 8 up to x + width * (i + 1) / 8
  CardBox captionPaper;     // the black box; the glyphs start one glyph pixel inside it
  uint32_t captionScale = 0;  // screen pixels per glyph pixel; 0 when the caption does not fit
};
CardLayout TestCardLayout(uint32_t width, uint32_t height, std::string_view caption);

// "<width>x<height>", the caption of a plain test card.
std::string CardSizeCaption(uint32_t width, uint32_t height);

// The test card of that size with its size as the caption.
RgbPicture TestCard(uint32_t width, uint32_t height);
// The same with another caption (characters the font lacks are left blank).
RgbPicture CaptionedTestCard(uint32_t width, uint32_t height, std::string_view caption);

// The Display page's 320 x 240 previews: while a monitor answers, a test card captioned
// "MONITOR OK"; while none does, a card without signal (no grid, no bars) in a red
// border captioned "NO MONITOR".
inline constexpr uint32_t kPreviewWidth = 320;
inline constexpr uint32_t kPreviewHeight = 240;
inline constexpr uint32_t kNoMonitorBorder = 0xFF0000;
RgbPicture MonitorPreview();
RgbPicture NoMonitorPreview();

}  // namespace zev::utility
