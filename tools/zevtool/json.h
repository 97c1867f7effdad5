#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zev::tool {

// A JSON value built in memory and printed once, so a command's output is one complete
// document even when the command fails half-way. Members keep the order they were set
// in; setting a member again replaces its value.
class Json {
 public:
  using Array = std::vector<Json>;
  using Member = std::pair<std::string, Json>;
  using Object = std::vector<Member>;

  Json() : value_(nullptr) {}
  Json(std::nullptr_t) : value_(nullptr) {}
  Json(bool value) : value_(value) {}
  Json(int value) : value_(static_cast<int64_t>(value)) {}
  Json(int64_t value) : value_(value) {}
  Json(uint32_t value) : value_(static_cast<int64_t>(value)) {}
  Json(uint64_t value) : value_(static_cast<int64_t>(value)) {}
  // UTF-8 text; bytes that are not UTF-8 are printed as U+FFFD.
  Json(std::string text) : value_(std::move(text)) {}
  Json(std::string_view text) : value_(std::string(text)) {}
  Json(const char* text) : value_(std::string(text)) {}
  Json(Array items) : value_(std::move(items)) {}

  static Json MakeObject() { return Json(Object{}); }
  static Json MakeObject(std::initializer_list<Member> members);

  // Object members (the value becomes an object if it is not one).
  Json& Set(std::string_view name, Json value);
  const Json* Find(std::string_view name) const;
  // Sets every member of the object `other` here, in its order.
  void Merge(const Json& other);
  // Array items (the value becomes an array if it is not one).
  void Push(Json item);

  std::string Dump() const;

 private:
  explicit Json(Object members) : value_(std::move(members)) {}
  void DumpTo(std::string* out) const;

  std::variant<std::nullptr_t, bool, int64_t, std::string, Array, Object> value_;
};

// `text` as a JSON string literal, quotes included.
std::string JsonQuote(std::string_view text);

}  // namespace zev::tool
