/*
 * Entry points that fill a rectangle or show a picture file within the current mode's area, after
 * checking the arguments and the connection. Both first clear the whole area to black, so only the
 * new drawing remains.
 */
#include "zevutil/core/draw_api.h"

#include "device/core/lib_context.h"
#include "device/video/display/graphics_engine.h"
#include "device/video/picture/picture.h"
#include "zevutil/core/display_api.h"

namespace zev::api {
namespace {

// The whole drawing area black; whether that worked does not change the outcome.
void ClearArea(LibContext& ctx) {
  GfxDrawRectColor(ctx.connection, 0, 0, ctx.gCurMode.dwWidth, ctx.gCurMode.dwHeight, kColourBlack);
}

bool FitsArea(const CurrentMode& area, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  const uint64_t w = area.dwWidth, h = area.dwHeight;
  // The end points are summed in 64 bits. Example: on a 1920-wide area, x 1000 with width 1000
  // ends at 2000 and is rejected, and sums past 2^32 cannot wrap round to pass.
  return x <= w && y <= h && width <= w && height <= h && uint64_t{x} + width <= w && uint64_t{y} + height <= h;
}

}  // namespace

ZEV_STATUS ZEVDrawRect(LibContext& ctx, int32_t colour, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  if (colour < kColourRed || colour > kColourBlack) return ZEV_INVALID_ARG;
  if (DeviceCheck(ctx) != ZEV_SUCCESS) return ZEV_DEV_COM_FAIL;
  if (!FitsArea(ctx.gCurMode, x, y, width, height)) return ZEV_INVALID_DRAW_REQ;
  // The clear happens only after every check has passed, so a rejected request leaves the screen
  // unchanged.
  ClearArea(ctx);
  return GfxDrawRectColor(ctx.connection, x, y, width, height, colour) ? ZEV_SUCCESS : ZEV_DRAW_FAIL;
}

ZEV_STATUS ZEVDrawPic(LibContext& ctx, const char* path) {
  if (path == nullptr) return ZEV_INVALID_ARG;
  if (DeviceCheck(ctx) != ZEV_SUCCESS) return ZEV_DEV_COM_FAIL;
  ClearArea(ctx);
  // The picture is drawn at the origin and must match the current mode's size. Each known outcome
  // maps to its own status, and any other becomes ZEV_DRAW_FAIL.
  switch (GfxDrawPicFile(ctx.connection, 0, path, ctx.gCurMode.dwWidth, ctx.gCurMode.dwHeight)) {
    case kPicDrawn:
      return ZEV_SUCCESS;
    case kPicSizeMismatch:
      return ZEV_RESOLUTION_MISMATCH;
    case kPicCannotOpen:
      return ZEV_FILE_NOT_FOUND;
    case kPicNotBmp24:
      return ZEV_WRONG_FILE_FORMAT;
    default:
      return ZEV_DRAW_FAIL;
  }
}

}  // namespace zev::api
