#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zev::utility {

// The order of the page's sorted drop-down lists (timing list, picture list): by
// character code with letters compared without regard to case (blanks before digits,
// digits before letters); texts equal but for case fall back to the plain character
// codes, so the order is total.
bool SortedListLess(std::u16string_view a, std::u16string_view b);

// Puts `text` at its place in the sorted `list` and returns its index.
size_t InsertSorted(std::vector<std::u16string>& list, std::u16string text);

}  // namespace zev::utility
