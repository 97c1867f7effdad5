#include "ZEVUtility/rules/rectangle_check.h"

#include <algorithm>

#include "ZEVUtility/rules/format_utf16.h"

namespace zev::utility {
namespace {

// The messages of one axis (X and Width, or Y and Height), in the order of the checks.
struct AxisTexts {
  std::u16string_view empty;
  std::u16string_view notDecimal;
  std::u16string_view zeroSize;
  std::u16string_view notMultipleOf10;
  const char* beyondEdge;  // with the mode's width or height
};

constexpr AxisTexts kHorizontal{
    u"Please enter valid values for X-Position and Width.",
    u"Please enter only decimal values for X-Position and Width.",
    u"Please enter valid value for Width.",
    u"Please enter X-Position and Width as multiple of 10.",
    "X-Position + Width should not be greater than %d.",
};
constexpr AxisTexts kVertical{
    u"Please enter valid values for Y-Position and Height.",
    u"Please enter only decimal values for Y-Position and Height.",
    u"Please enter valid value for Height.",
    u"Please enter Y-Position and Height as multiple of 10.",
    "Y-Position + Height should not be greater than %d.",
};

constexpr uint32_t kLargestValue = 2147483647;

// The box's digits with its blanks removed, read as decimal and capped; none when
// nothing is left or anything but a digit is (a minus sign included, so no value is
// ever negative).
std::optional<uint32_t> DecimalValue(std::u16string_view box) {
  uint64_t value = 0;
  bool digits = false;
  for (char16_t c : box) {
    if (c == u' ') continue;
    if (c < u'0' || c > u'9') return std::nullopt;
    value = std::min<uint64_t>(value * 10 + (c - u'0'), kLargestValue);
    digits = true;
  }
  if (!digits) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// One axis: position and size against the mode's extent. The message, or none.
std::optional<std::u16string> CheckAxis(std::u16string_view positionBox, std::u16string_view sizeBox,
                                        uint32_t extent, const AxisTexts& texts, uint32_t* position,
                                        uint32_t* size) {
  if (positionBox.empty() || sizeBox.empty()) return std::u16string(texts.empty);
  const std::optional<uint32_t> p = DecimalValue(positionBox);
  const std::optional<uint32_t> s = DecimalValue(sizeBox);
  if (!p || !s) return std::u16string(texts.notDecimal);
  if (*s == 0) return std::u16string(texts.zeroSize);
  if (*p % 10 != 0 || (*s % 10 != 0 && *s != extent)) return std::u16string(texts.notMultipleOf10);
  if (uint64_t{*p} + *s > extent) return FormatUtf16(texts.beyondEdge, static_cast<int>(extent));
  *position = *p;
  *size = *s;
  return std::nullopt;
}

}  // namespace

RectangleCheck CheckRectangle(const RectangleBoxes& boxes, uint32_t modeWidth, uint32_t modeHeight) {
  RectangleCheck result;
  Rectangle r;
  if (auto message = CheckAxis(boxes.x, boxes.width, modeWidth, kHorizontal, &r.x, &r.width)) {
    result.message = std::move(*message);
  } else if (auto message = CheckAxis(boxes.y, boxes.height, modeHeight, kVertical, &r.y, &r.height)) {
    result.message = std::move(*message);
  } else {
    result.rectangle = r;
  }
  return result;
}

}  // namespace zev::utility
