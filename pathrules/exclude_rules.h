// Exclude patterns: the entries of a listed folder that a run leaves out by
// the user's choice.  A pattern is matched against an entry's path relative
// to the listed folder ("src/build/x.o", '/' between components) and, when
// the pattern holds no '/', against the entry's last component ("x.o"):
//
//   node_modules   any entry of that name, at any depth (and all below it)
//   *.tmp          any entry whose name ends in ".tmp", at any depth
//   build/**       everything inside the folder "build" at the top, not the
//                  folder itself
//   /notes.txt     a leading '/' ties the pattern to the top of the folder
//   logs/          a final '/' matches folders only
//   **/cache/*.bin '**' as a whole component stands for any number of
//                  folders (none included)
//
// '*' is any run of characters within one component, '?' one character
// other than '/', and "[abc]", "[a-z]", "[!a-z]" one character of (or not
// of) a set.  Letter case counts as the system's file names count it.  A
// folder that matches is not descended: everything below it is left out too.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pathrules.h"

namespace pathrules {

// Whether `pattern` can be used: not empty, no NUL, not only '/', at most
// kMaxExcludePatternLength bytes.  On false `problem` says why.
inline constexpr size_t kMaxExcludePatternLength = 4096;
bool IsValidExcludePattern(const std::string& pattern, std::string& problem);

class ExcludeRules {
 public:
  ExcludeRules() = default;
  // `patterns` as the user wrote them; where `separator` is '\\' (Windows)
  // a '\\' in a pattern counts as '/'.  Invalid patterns (see
  // IsValidExcludePattern) match nothing.
  ExcludeRules(const std::vector<std::string>& patterns, LetterCase letterCase, char separator = '/');

  bool Empty() const { return rules_.empty(); }
  // The pattern, as the user wrote it, that excludes the entry whose path
  // relative to the listed folder is `relative` ('/' between components, no
  // leading or final '/'), or null when none does.
  const std::string* Match(const std::string& relative, bool isFolder) const;

 private:
  struct Rule {
    std::string written;  // as the user gave it
    std::string glob;     // without the leading and final '/'
    bool anchored = false;     // had a '/' before its end: matched against the whole path only
    bool foldersOnly = false;  // ended in '/'
  };
  std::vector<Rule> rules_;
  LetterCase letterCase_ = LetterCase::kExact;
};

// Whether `path` ('/' between components) matches the glob `glob` as
// described above; exposed for tests.
bool GlobMatch(const std::string& glob, const std::string& path, LetterCase letterCase);

}  // namespace pathrules
