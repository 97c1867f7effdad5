#pragma once

#include <string>
#include <string_view>

namespace zev::utility {

// The utility's texts are UTF-16, as the desktop program shows them and writes its log.
// The command-line tool and diagnostics speak UTF-8; these convert between the two.
// Unpaired surrogates and malformed UTF-8 become U+FFFD, so no input is lost silently
// into a shorter string.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// Wide-character text (the device library's name tables) as UTF-16.
std::u16string FromWide(std::wstring_view text);

}  // namespace zev::utility
