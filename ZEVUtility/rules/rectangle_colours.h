#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zev::utility {

// The Display page's colour list, in its order: the entry, the colour code the
// rectangle fill takes (GfxDrawRectColor) and the preview's fill as 0x00RRGGBB.
struct RectangleColour {
  std::u16string_view name;
  uint32_t code;
  uint32_t previewRgb;
};
inline constexpr std::array<RectangleColour, 5> kRectangleColours{{
    {u"RED", 0, 0xFF0000},
    {u"GREEN", 1, 0x00FF00},
    {u"BLUE", 2, 0x0000FF},
    {u"WHITE", 3, 0xFFFFFF},
    {u"BLACK", 4, 0x000000},
}};
// "RED", selected when the page is created.
inline constexpr size_t kInitialColourIndex = 0;
// The colour code that paints the whole screen black before a rectangle or a picture.
inline constexpr uint32_t kBlackColourCode = 4;

}  // namespace zev::utility
