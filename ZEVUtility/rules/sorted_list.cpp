/*
 * Orders list texts with ASCII letters folded to lower case, and keeps a vector sorted in that
 * order by inserting each new text at its upper bound.
 */
#include "ZEVUtility/rules/sorted_list.h"

#include <algorithm>

namespace zev::utility {
namespace {

// Only A to Z fold; every other character, non-ASCII included, compares by its code.
char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

bool SortedListLess(std::u16string_view a, std::u16string_view b) {
  const auto folded = std::lexicographical_compare_three_way(
      a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) { return FoldCase(x) <=> FoldCase(y); });
  if (folded != 0) return folded < 0;
  // "ABC" and "abc" fold equal; the plain codes then put "ABC" first.
  return a < b;
}

size_t InsertSorted(std::vector<std::u16string>& list, std::u16string text) {
  // upper_bound places a text after any equal one already in the list.
  const auto place =
      std::upper_bound(list.begin(), list.end(), text,
                       [](const std::u16string& x, const std::u16string& y) { return SortedListLess(x, y); });
  const auto inserted = list.insert(place, std::move(text));  // may move the whole list
  return static_cast<size_t>(inserted - list.begin());
}

}  // namespace zev::utility
