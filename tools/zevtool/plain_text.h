#pragma once

#include <string>
#include <string_view>

namespace zev::tool {

// The utility's UTF-16 text with CR LF line ends as UTF-8 with LF line ends, as a
// terminal and a script read it.
std::string PlainText(std::u16string_view text);

// A message for one line: the blanks and line ends around it removed.
std::string TrimmedLine(std::string text);

}  // namespace zev::tool
