/*
 * Converts the utility's UTF-16 messages to UTF-8 for output and trims one-line messages.
 */
#include "tools/zevtool/plain_text.h"

#include "ZEVUtility/rules/utf16.h"

namespace zev::tool {

std::string PlainText(std::u16string_view text) {
  const std::string utf8 = utility::ToUtf8(text);
  std::string plain;
  plain.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Only a CR directly before LF is dropped: "a\r\nb" gives "a\nb", while a lone CR stays.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    plain += utf8[i];
  }
  return plain;
}

std::string TrimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // Only leading spaces are removed; a leading line feed stays.
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace zev::tool
