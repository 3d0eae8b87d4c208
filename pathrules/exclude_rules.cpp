#include "exclude_rules.h"

#include <cctype>

namespace pathrules {
namespace {

bool SameChar(char a, char b, LetterCase letterCase) {
  if (letterCase == LetterCase::kExact) return a == b;
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Matches "[...]" at glob[at] against `c`.  Returns the position after the
// set, or npos when glob[at] does not open a complete set (then '[' is an
// ordinary character).
size_t MatchSet(const std::string& glob, size_t at, char c, LetterCase letterCase, bool& matched) {
  size_t i = at + 1;
  bool negated = i < glob.size() && (glob[i] == '!' || glob[i] == '^');
  if (negated) ++i;
  size_t first = i;
  matched = false;
  for (; i < glob.size(); ++i) {
    if (glob[i] == ']' && i > first) break;
    if (glob[i] == '/') return std::string::npos;  // a set never holds the separator
    if (i + 2 < glob.size() && glob[i + 1] == '-' && glob[i + 2] != ']') {
      unsigned char lo = static_cast<unsigned char>(glob[i]);
      unsigned char hi = static_cast<unsigned char>(glob[i + 2]);
      unsigned char x = static_cast<unsigned char>(c);
      unsigned char lx = static_cast<unsigned char>(std::tolower(x));
      unsigned char ux = static_cast<unsigned char>(std::toupper(x));
      bool in = (x >= lo && x <= hi) ||
                (letterCase == LetterCase::kIgnored && ((lx >= lo && lx <= hi) || (ux >= lo && ux <= hi)));
      if (in) matched = true;
      i += 2;
    } else if (SameChar(glob[i], c, letterCase)) {
      matched = true;
    }
  }
  if (i >= glob.size()) return std::string::npos;
  if (negated) matched = !matched;
  return i + 1;
}

// The matcher keeps the (glob, path) positions that already failed, so a
// pattern with many stars costs at most glob length times path length steps.
class Matcher {
 public:
  Matcher(const std::string& glob, const std::string& path, LetterCase letterCase)
      : glob_(glob), path_(path), letterCase_(letterCase), failed_((glob.size() + 1) * (path.size() + 1), false) {}

  bool From(size_t g, size_t p) {
    const size_t at = g * (path_.size() + 1) + p;
    if (failed_[at]) return false;
    bool ok = Step(g, p);
    if (!ok) failed_[at] = true;
    return ok;
  }

 private:
  bool GlobstarAt(size_t g) const {
    return glob_.compare(g, 2, "**") == 0 && (g == 0 || glob_[g - 1] == '/') &&
           (g + 2 == glob_.size() || glob_[g + 2] == '/');
  }

  bool Step(size_t g, size_t p) {
    while (g < glob_.size()) {
      if (GlobstarAt(g)) {
        if (g + 2 == glob_.size()) return true;  // "x/**": everything below
        // "**/": none or more whole components.
        for (size_t k = p;;) {
          if (From(g + 3, k)) return true;
          size_t slash = path_.find('/', k);
          if (slash == std::string::npos) return false;
          k = slash + 1;
        }
      }
      char c = glob_[g];
      if (c == '*') {
        // Either the run of stars ends here, or it takes one more character
        // (never the separator) and is tried again from the next one.
        size_t after = g;
        while (after < glob_.size() && glob_[after] == '*') ++after;
        if (From(after, p)) return true;
        return p < path_.size() && path_[p] != '/' && From(g, p + 1);
      }
      if (p >= path_.size()) return false;
      if (c == '?') {
        if (path_[p] == '/') return false;
      } else if (c == '[') {
        bool matched = false;
        size_t after = MatchSet(glob_, g, path_[p], letterCase_, matched);
        if (after != std::string::npos) {
          if (!matched || path_[p] == '/') return false;
          g = after;
          ++p;
          continue;
        }
        if (!SameChar(c, path_[p], letterCase_)) return false;
      } else if (!SameChar(c, path_[p], letterCase_)) {
        return false;
      }
      ++g;
      ++p;
    }
    return p == path_.size();
  }

  const std::string& glob_;
  const std::string& path_;
  LetterCase letterCase_;
  std::vector<bool> failed_;
};

}  // namespace

bool GlobMatch(const std::string& glob, const std::string& path, LetterCase letterCase) {
  return Matcher(glob, path, letterCase).From(0, 0);
}

bool IsValidExcludePattern(const std::string& pattern, std::string& problem) {
  if (pattern.empty()) return problem = "an exclude pattern is empty", false;
  if (pattern.find('\0') != std::string::npos) return problem = "an exclude pattern holds a NUL character", false;
  // A pattern is matched in time that grows with its length times the
  // path's; no pattern a person writes comes near this.
  if (pattern.size() > kMaxExcludePatternLength)
    return problem = "an exclude pattern is longer than " + std::to_string(kMaxExcludePatternLength) + " bytes", false;
  if (pattern.find_first_not_of("/\\") == std::string::npos)
    return problem = "the exclude pattern " + pattern + " names no entry", false;
  return true;
}

ExcludeRules::ExcludeRules(const std::vector<std::string>& patterns, LetterCase letterCase, char separator)
    : letterCase_(letterCase) {
  for (const std::string& written : patterns) {
    std::string problem;
    if (!IsValidExcludePattern(written, problem)) continue;
    Rule rule;
    rule.written = written;
    std::string glob = written;
    if (separator != '/')
      for (char& c : glob)
        if (c == separator) c = '/';
    if (glob.back() == '/') {
      rule.foldersOnly = true;
      while (!glob.empty() && glob.back() == '/') glob.pop_back();
    }
    if (glob.front() == '/') {
      rule.anchored = true;
      while (!glob.empty() && glob.front() == '/') glob.erase(0, 1);
    }
    if (glob.find('/') != std::string::npos) rule.anchored = true;
    rule.glob = glob;
    rules_.push_back(std::move(rule));
  }
}

const std::string* ExcludeRules::Match(const std::string& relative, bool isFolder) const {
  if (relative.empty()) return nullptr;
  size_t slash = relative.find_last_of('/');
  const std::string last = slash == std::string::npos ? relative : relative.substr(slash + 1);
  for (const Rule& rule : rules_) {
    if (rule.foldersOnly && !isFolder) continue;
    if (GlobMatch(rule.glob, relative, letterCase_) || (!rule.anchored && GlobMatch(rule.glob, last, letterCase_)))
      return &rule.written;
  }
  return nullptr;
}

}  // namespace pathrules
