/*
 * Turns a file dialog filter string into one display entry per description and pattern pair.
 * Fields splits the string at every '|'. FileFilterEntries pairs the fields in order, turns ';'
 * between patterns into spaces, and adds the patterns in brackets when the description does not
 * already contain them.
 */
#include "ZEVUtility/core/file_filter.h"

namespace zev::utility {
namespace {

// An empty text gives no fields, two '|' in a row give an empty field, and a trailing '|' adds no
// empty field after it.
std::vector<std::u16string_view> Fields(std::u16string_view text) {
  std::vector<std::u16string_view> fields;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'|', start);
    if (end == std::u16string_view::npos) end = text.size();
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

}  // namespace

std::vector<std::u16string> FileFilterEntries(std::u16string_view filter) {
  const std::vector<std::u16string_view> fields = Fields(filter);
  std::vector<std::u16string> entries;
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    const std::u16string_view description = fields[i];
    std::u16string patterns(fields[i + 1]);
    if (description.empty() && patterns.empty()) break;  // the closing "||"
    for (char16_t& c : patterns) {
      if (c == u';') c = u' ';
    }
    std::u16string entry(description);
    // For example, "Bin Files|*.bin;*.hex" becomes "Bin Files (*.bin *.hex)", while "Bin Files
    // (*.bin)|*.bin" stays as it is.
    if (description.find(patterns) == std::u16string_view::npos) entry += u" (" + patterns + u")";
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace zev::utility
