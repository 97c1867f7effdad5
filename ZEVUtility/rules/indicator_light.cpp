/*
 * Maps each indicator colour to its lower-case name and its 0xRRGGBB value. A value outside the
 * four enumerators leaves the switch and gets an empty name or 0.
 */
#include "ZEVUtility/rules/indicator_light.h"

namespace zev::utility {

std::u16string_view LightName(IndicatorLight light) {
  switch (light) {
    case IndicatorLight::Yellow: return u"yellow";
    case IndicatorLight::Green: return u"green";
    case IndicatorLight::Red: return u"red";
    case IndicatorLight::Cyan: return u"cyan";
  }
  return u"";
}

uint32_t LightRgb(IndicatorLight light) {
  switch (light) {
    case IndicatorLight::Yellow: return 0xFFFF00;
    case IndicatorLight::Green: return 0x00FF00;
    case IndicatorLight::Red: return 0xFF0000;
    case IndicatorLight::Cyan: return 0x00FFFF;
  }
  return 0;
}

}  // namespace zev::utility
