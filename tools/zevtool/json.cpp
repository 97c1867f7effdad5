/*
 * Builds JSON values in memory and prints them as compact text: MakeObject, Set and Push assemble
 * a tree with one variant per node, and Dump walks it recursively through DumpTo. Strings pass
 * through JsonQuote, which escapes quotes, backslashes and control characters and replaces each
 * byte that does not start a well-formed UTF-8 sequence with U+FFFD. Object members are a vector
 * of pairs, so lookups are linear and output follows insertion order.
 */
#include "tools/zevtool/json.h"

#include <cstdio>

namespace zev::tool {
namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is malformed.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  uint32_t code = 0;
  // ASCII is one byte; a continuation byte or a lead byte outside the four patterns falls to the
  // else branch and gives 0.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms by the smallest value each length may encode, values past U+10FFFF, and
  // UTF-16 surrogates; e.g. C0 80 decodes to 0, below 0x80, so it is refused.
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string JsonQuote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceLength(text, i);
    // Only the one bad byte is replaced and scanning resumes at the next, so one broken sequence
    // can yield several U+FFFD.
    if (length == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  out += '"';
  return out;
}

Json Json::MakeObject(std::initializer_list<Member> members) {
  Json object = MakeObject();
  for (const Member& member : members) object.Set(member.first, member.second);
  return object;
}

Json& Json::Set(std::string_view name, Json value) {
  // Any non-object value, an array included, is discarded and replaced by an empty object.
  if (!std::holds_alternative<Object>(value_)) value_ = Object{};
  Object& members = std::get<Object>(value_);
  // A repeated name keeps its first position and only takes the new value.
  for (Member& member : members) {
    if (member.first == name) {
      member.second = std::move(value);
      return *this;
    }
  }
  members.emplace_back(std::string(name), std::move(value));
  return *this;
}

const Json* Json::Find(std::string_view name) const {
  if (!std::holds_alternative<Object>(value_)) return nullptr;
  for (const Member& member : std::get<Object>(value_)) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

void Json::Merge(const Json& other) {
  // An `other` that is not an object adds nothing.
  if (const Object* members = std::get_if<Object>(&other.value_)) {
    for (const Member& member : *members) Set(member.first, member.second);
  }
}

void Json::Push(Json item) {
  if (!std::holds_alternative<Array>(value_)) value_ = Array{};
  std::get<Array>(value_).push_back(std::move(item));
}

std::string Json::Dump() const {
  std::string out;
  DumpTo(&out);
  return out;
}

void Json::DumpTo(std::string* out) const {
  if (std::holds_alternative<std::nullptr_t>(value_)) {
    *out += "null";
  } else if (const bool* flag = std::get_if<bool>(&value_)) {
    *out += *flag ? "true" : "false";
  } else if (const int64_t* number = std::get_if<int64_t>(&value_)) {
    *out += std::to_string(*number);
  } else if (const std::string* text = std::get_if<std::string>(&value_)) {
    *out += JsonQuote(*text);
  } else if (const Array* items = std::get_if<Array>(&value_)) {
    *out += '[';
    for (size_t i = 0; i < items->size(); ++i) {
      if (i > 0) *out += ',';
      (*items)[i].DumpTo(out);
    }
    *out += ']';
  } else {
    // Object is the only alternative left after the checks above, so std::get cannot throw here.
    const Object& members = std::get<Object>(value_);
    *out += '{';
    for (size_t i = 0; i < members.size(); ++i) {
      if (i > 0) *out += ',';
      *out += JsonQuote(members[i].first);
      *out += ':';
      members[i].second.DumpTo(out);
    }
    *out += '}';
  }
}

}  // namespace zev::tool
