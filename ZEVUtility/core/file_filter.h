#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zev::utility {

// A file dialog's filter as the pages give it, "Description|pattern;pattern|...||",
// as entries a dialog lists: "Bin Files (*.bin)". A description that does not show
// its patterns gets them appended in brackets.
std::vector<std::u16string> FileFilterEntries(std::u16string_view filter);

}  // namespace zev::utility
