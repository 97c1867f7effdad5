#pragma once

#include <cstdint>
#include <string_view>

namespace zev::utility {

// The colours of the pages' indicator lights (small coloured areas showing the state of
// an operation or of the device).
enum class IndicatorLight { Yellow, Green, Red, Cyan };

// The colour's name, for the light's accessible description ("yellow", "green", ...).
std::u16string_view LightName(IndicatorLight light);

// The colour as 0xRRGGBB.
uint32_t LightRgb(IndicatorLight light);

}  // namespace zev::utility
