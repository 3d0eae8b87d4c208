/*
 * Parses JSON by recursive descent into a JsonValue tree. ParseJson resets the value and hands the
 * text to a Parser, whose Value picks Object, Array, String, Number or Literal by the first
 * character; each advances the shared offset at_. Every failure goes through Fail, and Document
 * turns the offset where parsing stopped into a line and a column. Nesting depth and a running
 * count of values are checked as each value is entered.
 */
#include "json_value.h"

#include <cstdint>

#include "pathrules.h"

namespace cli {
namespace {

class Parser {
 public:
  // Holds a reference, so the parser must not outlive the text; ParseJson uses it within one
  // expression.
  explicit Parser(const std::string& text) : text_(text) {}

  bool Document(JsonValue& value, std::string& error) {
    // Only whitespace may follow the top value. On failure the position is where at_ stopped: "[1
    // 2]" fails with "expected ',' or ']'" at column 4, the '2'.
    bool ok = Value(value, 0) && (SkipSpace(), at_ == text_.size() || Fail("unexpected text after the end"));
    if (!ok) error = problem_ + " at line " + std::to_string(Line()) + ", column " + std::to_string(Column());
    return ok;
  }

 private:
  bool Fail(const std::string& problem) {
    // Keeps the first problem recorded and always returns false, so it can end a return statement.
    if (problem_.empty()) problem_ = problem;
    return false;
  }
  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool Literal(const char* word) {
    std::string w = word;
    if (text_.compare(at_, w.size(), w) != 0) return Fail("unknown word");
    at_ += w.size();
    return true;
  }
  int Line() const {
    int line = 1;
    for (size_t i = 0; i < at_ && i < text_.size(); ++i) line += text_[i] == '\n';
    return line;
  }
  int Column() const {
    // The column counts bytes since the last newline before at_, plus one: in "ab\ncd" with at_ on
    // 'd' (4), the newline at 2 gives column 2.
    size_t start = text_.rfind('\n', at_ == 0 ? 0 : at_ - 1);
    return static_cast<int>(at_ - (start == std::string::npos || at_ == 0 ? 0 : start + 1)) + 1;
  }

  bool Value(JsonValue& v, int depth) {
    // Deep nesting is refused before it can exhaust the stack, and a count
    // of values before they can exhaust the memory.
    if (depth > kJsonMaxDepth) return Fail("nested too deeply");
    // Containers count too, and each is counted before it is parsed.
    if (++values_ > kJsonMaxValues) return Fail("more than " + std::to_string(kJsonMaxValues) + " values");
    SkipSpace();
    if (at_ >= text_.size()) return Fail("unexpected end");
    char c = text_[at_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.kind = JsonValue::Kind::kString;
      return String(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = JsonValue::Kind::kBool;
      v.boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    // Sets no field, because every value starts default-constructed as kNull.
    if (c == 'n') return Literal("null");
    if (c == '-' || (c >= '0' && c <= '9')) return Number(v);
    return Fail("unexpected character");
  }

  bool Digit() const { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; }
  bool Digits() {
    if (!Digit()) return false;
    while (Digit()) ++at_;
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(JsonValue& v) {
    size_t start = at_;
    // Number is entered only on '-' or a digit, so this index is in range. A leading '0' ends the
    // integer part: in "01" the '1' is left for the caller, which refuses it.
    if (text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!Digits()) {
      return Fail("bad number");
    }
    // The comma expression steps over '.' and then needs at least one digit, so "1." is refused.
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !Digits())) return Fail("bad number");
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!Digits()) return Fail("bad number");
    }
    v.kind = JsonValue::Kind::kNumber;
    v.text = text_.substr(start, at_ - start);
    return true;
  }

  bool Object(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::kObject;
    ++at_;
    SkipSpace();
    // After a ',' a member name must follow, so a trailing comma fails with "expected a member
    // name".
    if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
    for (;;) {
      SkipSpace();
      std::string name;
      if (at_ >= text_.size() || text_[at_] != '"') return Fail("expected a member name");
      if (!String(name)) return false;
      // Each new name is compared with every earlier member of this object.
      for (const JsonMember& earlier : v.members)
        if (earlier.name == name) return Fail("a second member \"" + name + "\"");
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != ':') return Fail("expected ':'");
      ++at_;
      JsonValue member;
      if (!Value(member, depth + 1)) return false;
      v.members.push_back({std::move(name), std::move(member)});
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
      return Fail("expected ',' or '}'");
    }
  }

  bool Array(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::kArray;
    ++at_;
    SkipSpace();
    // After a ',' a value must follow, so "[1,]" fails in Value with "unexpected character".
    if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
    for (;;) {
      JsonValue item;
      if (!Value(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
      return Fail("expected ',' or ']'");
    }
  }

  bool Hex4(uint32_t& code) {
    // at_ moves past each digit even when it is bad, so the reported column falls just after the
    // bad one.
    if (at_ + 4 > text_.size()) return Fail("short \\u escape");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      char h = text_[at_++];
      code <<= 4;
      if (h >= '0' && h <= '9')
        code |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f')
        code |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        code |= static_cast<uint32_t>(h - 'A' + 10);
      else
        return Fail("bad \\u escape");
    }
    return true;
  }

  bool String(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return true;
      // Raw control bytes must be escaped; bytes 0x80 and above are copied unchanged.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) break;
      char e = text_[at_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t code;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code <= 0xDBFF && text_.compare(at_, 2, "\\u") == 0) {
            at_ += 2;
            uint32_t low;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("unpaired surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC80 && code <= 0xDCFF) {
            out += static_cast<char>(code - 0xDC00);  // a byte that was not valid UTF-8
            break;
          } else if (code >= 0xD800 && code <= 0xDFFF) {
            return Fail("unpaired surrogate");
          }
          pathrules::AppendUtf8(out, code);
          break;
        }
        default:
          return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }

  const std::string& text_;
  size_t at_ = 0;
  size_t values_ = 0;
  std::string problem_;
};

}  // namespace

const JsonValue* JsonValue::Find(const std::string& name) const {
  // Returns the first match; the parser refuses duplicate names, so there is at most one.
  for (const JsonMember& member : members)
    if (member.name == name) return &member.value;
  return nullptr;
}

bool ParseJson(const std::string& text, JsonValue& value, std::string& error) {
  // Reset first so nothing from an earlier use survives; on failure the value keeps what was
  // parsed before the error.
  value = JsonValue{};
  return Parser(text).Document(value, error);
}

}  // namespace cli
