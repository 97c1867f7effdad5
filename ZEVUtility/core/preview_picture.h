#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device/core/diagnostics.h"
#include "device/video/picture/rgb_picture.h"

namespace zev::utility {

// The largest picture the preview loads: the largest frame of the utility's mode
// table, which is also the largest picture the adapter can be sent.
uint32_t PreviewMaxWidth();
uint32_t PreviewMaxHeight();

// A 24-bit BMP file read for the Display page's preview, through the same header checks
// as the picture path. Nothing when the file cannot be read, is not a usable 24-bit
// BMP or is larger than maxWidth x maxHeight; nothing is allocated before the headers
// said the picture fits.
std::optional<RgbPicture> LoadPreviewPicture(const std::string& path, uint32_t maxWidth, uint32_t maxHeight,
                                             DiagSink* diag);

}  // namespace zev::utility
