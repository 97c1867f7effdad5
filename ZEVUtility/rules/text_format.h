#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zev::utility {

// One value for FormatText: a text for "%s" or a whole number for "%d".
class TextArg {
 public:
  TextArg(std::u16string_view text) : text_(text), isText_(true) {}
  TextArg(const char16_t* text) : TextArg(std::u16string_view(text)) {}
  TextArg(const std::u16string& text) : TextArg(std::u16string_view(text)) {}
  template <std::integral T>
  TextArg(T number) : number_(static_cast<int64_t>(number)) {}

  bool IsText() const { return isText_; }
  std::u16string_view Text() const { return text_; }
  int64_t Number() const { return number_; }

 private:
  std::u16string_view text_;
  int64_t number_ = 0;
  bool isText_ = false;
};

// Fills the utility's message patterns the way they are quoted: each "%s" takes the
// next text and each "%d" the next number in decimal. Only the pattern's own
// placeholders are filled, so a "%s" inside an argument (a file name, a serial
// number) stays as it is. A placeholder without a matching argument stays literal.
std::u16string FormatText(std::u16string_view pattern, std::initializer_list<TextArg> args);

// True for a text that is empty or holds only blanks (spaces and tabs), the
// utility's test for "nothing entered" in its edit boxes.
bool IsBlankText(std::u16string_view text);

// `value` in upper-case hexadecimal without leading zeros ("0" for 0).
std::u16string UpperHex(uint64_t value);

// True for 0-9, A-F and a-f.
bool IsHexDigit(char16_t c);
// The value of a character for which IsHexDigit holds.
uint32_t HexDigitValue(char16_t c);

}  // namespace zev::utility
