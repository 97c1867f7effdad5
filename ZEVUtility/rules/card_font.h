#pragma once

#include <array>
#include <cstdint>

namespace zev::utility {

// A 5 x 7 pixel font for what the test cards write: digits, "x", a blank and the
// letters of "NO MONITOR" and "MONITOR OK".
inline constexpr uint32_t kGlyphWidth = 5;
inline constexpr uint32_t kGlyphHeight = 7;
inline constexpr uint32_t kGlyphAdvance = kGlyphWidth + 1;  // one column between glyphs
using GlyphRows = std::array<uint8_t, kGlyphHeight>;  // from the top; bit 4 is the leftmost pixel

// The glyph of `c`, or null when the font lacks it.
const GlyphRows* CardGlyph(char c);

}  // namespace zev::utility
