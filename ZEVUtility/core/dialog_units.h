#pragma once

namespace zev::utility {

// a × b ÷ c rounded to the nearest integer (halves away from zero), as dialog layouts
// convert their units.
constexpr int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  long long quotient = product / c;
  const long long remainder = product % c;
  if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -c : c)) quotient += (product < 0) != (c < 0) ? -1 : 1;
  return static_cast<int>(quotient);
}

// Dialog units of a dialog font: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height, so layouts given in
// these units keep their proportions with any font.
struct DialogUnits {
  int averageCharWidth = 6;
  int fontHeight = 13;
  constexpr int X(int units) const { return MulDiv(units, averageCharWidth, 4); }
  constexpr int Y(int units) const { return MulDiv(units, fontHeight, 8); }
};

}  // namespace zev::utility
