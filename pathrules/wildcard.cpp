#include <cctype>

#include "pathrules.h"

namespace pathrules {

bool WildcardMatch(const std::string& pattern, const std::string& name, LetterCase letterCase) {
  if (pattern == "*.*" || pattern == "*") return true;  // every name, with a dot or not
  auto same = [letterCase](char a, char b) {
    if (letterCase == LetterCase::kExact) return a == b;
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // Greedy matching with one backtrack point for the last '*'.  A '*' in the
  // pattern is always a wildcard, also where the name holds a '*' of its own.
  size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

}  // namespace pathrules
