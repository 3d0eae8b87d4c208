// A small JSON reader for the job file: objects, arrays, strings, numbers,
// true, false and null; object members keep their order.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cli {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // The member called `name`, or null when there is none.
  const JsonValue* Find(const std::string& name) const;
};

// Parses a whole document; on failure returns false and says where and why.
bool ParseJson(const std::string& text, JsonValue& value, std::string& error);

}  // namespace cli
