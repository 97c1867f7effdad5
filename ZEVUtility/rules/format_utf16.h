#pragma once

#include <string>

namespace zev::utility {

// printf-style formatting into the utility's UTF-16 texts. The format and any %s
// arguments are UTF-8; numbers come out exactly as printf writes them, so texts with
// "%d" or "%X" read as the user has always seen them.
std::u16string FormatUtf16(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zev::utility
