/*
 * Sizes and loads the Display page's preview picture. The size limits are the widest and the
 * tallest frames of the utility's mode table. LoadPreviewPicture checks the 24-bit BMP headers
 * against those limits before it allocates anything, reads the pixels top row first, and then
 * reorders each pixel's bytes to red, green, blue.
 */
#include "ZEVUtility/core/preview_picture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "device/video/display/mode_table.h"
#include "device/video/picture/bmp24.h"

namespace zev::utility {

// Width and height are maximised separately, so the pair need not belong to any single mode; an
// empty table gives 0.
uint32_t PreviewMaxWidth() {
  uint32_t widest = 0;
  for (const DmtMode& mode : DmtModeTable(Variant::Utility)) widest = std::max(widest, mode.dwWidth);
  return widest;
}

uint32_t PreviewMaxHeight() {
  uint32_t tallest = 0;
  for (const DmtMode& mode : DmtModeTable(Variant::Utility)) tallest = std::max(tallest, mode.dwHeight);
  return tallest;
}

std::optional<RgbPicture> LoadPreviewPicture(const std::string& path, uint32_t maxWidth, uint32_t maxHeight,
                                             DiagSink* diag) {
  uint8_t fileHeader[kBmpFileHeaderBytes];
  uint8_t infoHeader[kBmpInfoHeaderBytes];
  if (GfxExtractBmp24Hdr(path.c_str(), fileHeader, infoHeader, diag) != kBmpHdrUsable) return std::nullopt;
  const int64_t width = BmpWidth(infoHeader);
  // The magnitude is used because in BMP a negative height only marks the row order, not a smaller
  // picture.
  const int64_t height = std::llabs(static_cast<int64_t>(BmpHeight(infoHeader)));
  if (width <= 0 || height <= 0 || width > maxWidth || height > maxHeight) return std::nullopt;
  RgbPicture picture(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  uint32_t count = 0;
  // The read has to fill the whole buffer; a count short of the buffer's size means the file held
  // fewer pixels, and the picture is refused.
  if (!GfxReadFileBmp24(path.c_str(), fileHeader, infoHeader, maxWidth, maxHeight,
                        static_cast<uint32_t>(picture.rgb.size()), &count, picture.rgb.data(), diag,
                        BmpRowOrder::Upright) ||
      count != picture.rgb.size()) {
    return std::nullopt;
  }
  // The file keeps blue, green, red.
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) std::swap(picture.rgb[i], picture.rgb[i + 2]);
  return picture;
}

}  // namespace zev::utility
