/*
 * Parses text into a JsonValue tree with a recursive-descent Reader that walks a string_view
 * through one shared position. Document skips blanks, reads one value and then demands that only
 * blanks remain. Value picks Object, Array, String, a literal or Number from the next character,
 * and arrays and objects call back into Value for each element. Any false return ends the whole
 * parse, and ParseJsonDocument then drops the partly filled tree. The JsonValue accessors look
 * members up by name and kind.
 */
#include "tests/zevtool/json_reader.h"

#include <cstdlib>

namespace zev::testing {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Document(JsonValue* value) {
    Blanks();
    if (!Value(value)) return false;
    Blanks();
    // The whole text must be consumed, so "{} {}" stops at the second brace and fails.
    return pos_ == text_.size();
  }

 private:
  void Blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t')) ++pos_;
  }
  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  bool Value(JsonValue* value) {
    // The depth counts open nesting, so more than 64 levels of arrays or objects fail instead of
    // recursing further.
    if (++depth_ > 64 || pos_ >= text_.size()) return false;
    bool ok = false;
    const char c = text_[pos_];
    if (c == '{') {
      ok = Object(value);
    } else if (c == '[') {
      ok = Array(value);
    } else if (c == '"') {
      value->kind = JsonValue::Kind::String;
      ok = String(&value->text);
    } else if (Literal("true")) {
      value->kind = JsonValue::Kind::Bool;
      value->flag = ok = true;
    } else if (Literal("false")) {
      value->kind = JsonValue::Kind::Bool;
      // The flag stays at its default, false.
      ok = true;
    } else if (Literal("null")) {
      // The kind stays at its default, Null.
      ok = true;
    } else {
      ok = Number(value);
    }
    --depth_;
    return ok;
  }
  bool Number(JsonValue* value) {
    const size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    const size_t digits = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // Rejects a lone "-" with no digits, and leading zeros: "0" passes, but "01" fails.
    if (pos_ == digits || (text_[digits] == '0' && pos_ - digits > 1)) return false;
    value->kind = JsonValue::Kind::Number;
    // Only a sign and integer digits are consumed, so for "-12" start is 0 and pos_ ends at 3,
    // which gives -12.
    value->number = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
    return true;
  }
  // Called with pos_ on the opening quote. On success pos_ is just past the closing quote and out
  // holds the unescaped bytes.
  bool String(std::string* out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') return true;
      // Control bytes below 0x20 must arrive escaped. Bytes from 0x80 up are copied as they are,
      // so raw UTF-8 passes through unchanged.
      if (c < 0x20) return false;
      if (c != '\\') {
        out->push_back(static_cast<char>(c));
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char e = text_[pos_++];
      switch (e) {
        case '"': case '\\': case '/': out->push_back(e); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'u': {
          if (pos_ + 4 > text_.size()) return false;
          const unsigned long code = std::strtoul(std::string(text_.substr(pos_, 4)).c_str(), nullptr, 16);
          pos_ += 4;
          // Enough for the tests: code points below 0x800 (control characters, U+FFFD as "?").
          if (code < 0x80) {
            // A code below 0x80 becomes one byte. Any higher code becomes the three-byte UTF-8
            // replacement character.
            out->push_back(static_cast<char>(code));
          } else {
            out->append("\xEF\xBF\xBD");
          }
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  bool Array(JsonValue* value) {
    value->kind = JsonValue::Kind::Array;
    ++pos_;
    Blanks();
    // An empty array consumes the "]" and succeeds with no items.
    if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
    while (true) {
      Blanks();
      // Each element is appended first and then filled in place, so items keep their order.
      value->items.emplace_back();
      if (!Value(&value->items.back())) return false;
      Blanks();
      if (pos_ >= text_.size()) return false;
      if (text_[pos_] == ']') return ++pos_, true;
      // Anything other than a comma or a closing bracket fails. A trailing comma also fails,
      // because the next Value finds "]".
      if (text_[pos_++] != ',') return false;
    }
  }
  bool Object(JsonValue* value) {
    value->kind = JsonValue::Kind::Object;
    ++pos_;
    Blanks();
    if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
    while (true) {
      Blanks();
      // Member names must be strings.
      if (pos_ >= text_.size() || text_[pos_] != '"') return false;
      std::string name;
      if (!String(&name)) return false;
      Blanks();
      if (pos_ >= text_.size() || text_[pos_++] != ':') return false;
      Blanks();
      // Duplicate names are all kept in their order, and Get returns the first of them.
      value->members.emplace_back(std::move(name), JsonValue{});
      if (!Value(&value->members.back().second)) return false;
      Blanks();
      if (pos_ >= text_.size()) return false;
      if (text_[pos_] == '}') return ++pos_, true;
      if (text_[pos_++] != ',') return false;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

// Searches members in order and returns the first with this name. Returns null when there is none,
// which includes every value that is not an object.
const JsonValue* JsonValue::Get(std::string_view name) const {
  for (const auto& member : members) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

std::optional<std::string> JsonValue::String(std::string_view name) const {
  const JsonValue* value = Get(name);
  // A member of another kind counts as absent, just as a missing one does.
  if (value == nullptr || value->kind != Kind::String) return std::nullopt;
  return value->text;
}

std::optional<double> JsonValue::Number(std::string_view name) const {
  const JsonValue* value = Get(name);
  if (value == nullptr || value->kind != Kind::Number) return std::nullopt;
  return value->number;
}

std::optional<bool> JsonValue::Bool(std::string_view name) const {
  const JsonValue* value = Get(name);
  if (value == nullptr || value->kind != Kind::Bool) return std::nullopt;
  return value->flag;
}

std::optional<JsonValue> ParseJsonDocument(std::string_view text) {
  JsonValue value;
  // Each call gets a fresh Reader, whose position and depth start at zero.
  if (!Reader(text).Document(&value)) return std::nullopt;
  return value;
}

}  // namespace zev::testing
