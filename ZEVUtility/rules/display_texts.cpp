/*
 * Formats the Display page's log lines and message texts with FormatUtf16. The rectangle and
 * picture log lines both end with the shared "at Display settings" line built from the page's
 * mode.
 */
#include "ZEVUtility/rules/display_texts.h"

#include "ZEVUtility/rules/format_utf16.h"

namespace zev::utility {
namespace {

std::u16string SettingsText(const PageMode& mode) {
  // With 1920, 1080 and 60 this gives "at Display settings :: 1920  x 1080  @ 60Hz \r\n".
  return FormatUtf16("at Display settings :: %d  x %d  @ %dHz \r\n", mode.width, mode.height, mode.refresh);
}

}  // namespace

std::u16string ResolutionMismatchText(int32_t width, int32_t height) {
  return FormatUtf16("Resolution mismatch, Please select Image of Resolution %dx%d.\r\n", width, height);
}

// SizeBoxText(1920) gives " 1920 ".
std::u16string SizeBoxText(int32_t value) { return FormatUtf16(" %d ", value); }

std::u16string RectangleDrawnLog(const Rectangle& r, const PageMode& mode) {
  // Each field is cast to int so it matches its %d.
  return FormatUtf16("Rectangle (X = %d, Y = %d, Width = %d and Height = %d) Drawn Successfully \r\n",
                  static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                  static_cast<int>(r.height)) +
         SettingsText(mode);
}

std::u16string PictureDrawnLog(std::u16string_view entry, const PageMode& mode) {
  return u"Image " + std::u16string(entry) + u" successfully drawn\r\n" + SettingsText(mode);
}

}  // namespace zev::utility
