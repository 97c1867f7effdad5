/*
 * Formats a printf-style UTF-8 format in two passes, first measuring the length and then writing
 * the text, and converts the result to UTF-16.
 */
#include "ZEVUtility/rules/format_utf16.h"

#include <cstdarg>
#include <cstdio>

#include "ZEVUtility/rules/utf16.h"

namespace zev::utility {

std::u16string FormatUtf16(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring call uses up `args`, so the writing call needs this copy; a negative length
  // leaves the text empty.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return FromUtf8(text);
}

}  // namespace zev::utility
