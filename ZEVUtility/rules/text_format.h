#pragma once

#include <string>

namespace zev::utility {

// printf into the utility's UTF-16 text, for formats whose output is ASCII (numbers and
// fixed words).
std::u16string Format16(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zev::utility
