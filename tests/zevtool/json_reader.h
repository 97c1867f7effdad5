#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev::testing {

// A strict reader of one JSON document, so the tests check that zevtool's output is
// JSON at all and then look at its members.
struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  const JsonValue* Get(std::string_view name) const;
  // Member `name` as a string/number/bool; a test failure shows up as an empty optional.
  std::optional<std::string> String(std::string_view name) const;
  std::optional<double> Number(std::string_view name) const;
  std::optional<bool> Bool(std::string_view name) const;
};

// The document `text` holds (blanks and one final line feed around it allowed); none
// when it is not exactly one valid document.
std::optional<JsonValue> ParseJsonDocument(std::string_view text);

}  // namespace zev::testing
