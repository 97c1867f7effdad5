#pragma once

#include <cstdint>

namespace zev::utility {

// The mode the Display page set last, as width, height and refresh.
struct PageMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t refresh = 0;
  bool operator==(const PageMode&) const = default;
};
// No mode set by the page (at start, after "Stop Operation", after a device arrival).
inline constexpr PageMode kNoPageMode{0, 0, 0};
// The DRAM page re-initialised the chip: whatever the page set is gone.
inline constexpr PageMode kPageModeLost{-1, -1, -1};

}  // namespace zev::utility
