#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev::utility {

// The texts of the rectangle's four boxes on the Display page.
struct RectangleBoxes {
  std::u16string_view x;
  std::u16string_view y;
  std::u16string_view width;
  std::u16string_view height;
};

struct Rectangle {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const Rectangle&) const = default;
};

// The rectangle the boxes give on a mode of modeWidth x modeHeight, or the message of
// the first check that fails: X and Width against the mode's width first, then Y and
// Height against its height. Blanks inside a box are ignored (" 1 0 " is 10); a box
// must otherwise hold decimal digits only; values beyond 2147483647 count as
// 2147483647. The size may not be 0; position and size must be multiples of 10, except
// a size equal to the mode's; position + size may not pass the mode's edge.
struct RectangleCheck {
  std::optional<Rectangle> rectangle;
  std::u16string message;  // empty when the rectangle passes
};
RectangleCheck CheckRectangle(const RectangleBoxes& boxes, uint32_t modeWidth, uint32_t modeHeight);

}  // namespace zev::utility
