// A small JSON reader for the job file: objects, arrays, strings, numbers,
// true, false and null; object members keep their order.  It reads outside
// input, so it is strict and bounded: the JSON grammar exactly (no hex, no
// "inf", no leading '+'), no object with two members of one name, nesting
// and the count of values limited.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  // A string's text, or a number's text exactly as written ("1", "1.0", "1e0"
  // are three texts), so a reader can ask for exactly the form it wants.
  std::string text;
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;

  // Declared here and defaulted below, once JsonMember is complete: a member
  // list of an incomplete type may not be destroyed inside the class.
  JsonValue();
  JsonValue(const JsonValue&);
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(const JsonValue&);
  JsonValue& operator=(JsonValue&&) noexcept;
  ~JsonValue();

  // The member called `name`, or null when there is none.
  const JsonValue* Find(const std::string& name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

inline JsonValue::JsonValue() = default;
inline JsonValue::JsonValue(const JsonValue&) = default;
inline JsonValue::JsonValue(JsonValue&&) noexcept = default;
inline JsonValue& JsonValue::operator=(const JsonValue&) = default;
inline JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
inline JsonValue::~JsonValue() = default;

// How much nesting and how many values (of any kind, at any depth) a
// document may hold.
inline constexpr int kJsonMaxDepth = 32;
inline constexpr size_t kJsonMaxValues = size_t{1} << 18;

// Parses a whole document; on failure returns false and says where and why.
// A "\uDC80" to "\uDCFF" escape that stands alone (not after a high
// surrogate) is the byte 0x80 to 0xFF that was not valid UTF-8 where the text
// came from, as the program's own JSON writes it; any other lone surrogate is
// refused.
bool ParseJson(const std::string& text, JsonValue& value, std::string& error);

}  // namespace cli
