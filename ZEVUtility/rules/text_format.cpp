/*
 * printf-style formatting into a narrow buffer, whose UTF-8 result FromUtf8 turns into the
 * utility's UTF-16 text.
 */
#include "ZEVUtility/rules/text_format.h"

#include <cstdarg>
#include <cstdio>

#include "ZEVUtility/rules/utf16.h"

namespace zev::utility {

std::u16string Format16(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list again;
  // The copy is kept because the first vsnprintf consumes args, and a second pass may be needed.
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string text;  // empty for a format vsnprintf refuses
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    text.assign(small, static_cast<size_t>(length));
  } else if (length >= 0) {
    // Output of 256 bytes or more gets one byte more for the terminating NUL, then is trimmed back
    // to its length.
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
  }
  va_end(again);
  return FromUtf8(text);
}

}  // namespace zev::utility
