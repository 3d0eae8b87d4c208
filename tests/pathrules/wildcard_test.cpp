// Which names a folder pattern matches: the one rule behind the file
// helpers' listing and the engine's wildcard names.
#include <gtest/gtest.h>

#include "pathrules.h"

namespace {

using pathrules::LetterCase;

TEST(Wildcard, MatchesByTable) {
  struct Row {
    const char* pattern;
    const char* name;
    LetterCase letterCase;
    bool matches;
  };
  const Row rows[] = {
      {"*.*", "README", LetterCase::kExact, true},  // every name, also one without a dot
      {"*.*", "a.txt", LetterCase::kExact, true},
      {"*", "Makefile", LetterCase::kExact, true},
      {"*.txt", "a.txt", LetterCase::kExact, true},
      {"*.txt", "a.txt.bak", LetterCase::kExact, false},
      {"a?c", "abc", LetterCase::kExact, true},
      {"a?c", "ac", LetterCase::kExact, false},
      {"*b*", "abc", LetterCase::kExact, true},
      {"a*b*c", "aXbYbZc", LetterCase::kExact, true},  // the last '*' takes the rest back
      {"a*", "a*x", LetterCase::kExact, true},         // a '*' in a POSIX name is still matched by a wildcard
      {"o.cjs", "o.cjs", LetterCase::kExact, true},
      {"o.cjs", "o.cjsx", LetterCase::kExact, false},
      {"", "", LetterCase::kExact, true},
      {"A.TXT", "a.txt", LetterCase::kExact, false},
      {"A.TXT", "a.txt", LetterCase::kIgnored, true},
      {"*.ZIP", "old.zip", LetterCase::kIgnored, true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(pathrules::WildcardMatch(r.pattern, r.name, r.letterCase), r.matches) << r.pattern << " " << r.name;
}

TEST(Wildcard, PatternsAreTextWithStarOrQuestionMark) {
  EXPECT_TRUE(pathrules::HasWildcard("*.txt"));
  EXPECT_TRUE(pathrules::HasWildcard("a?c"));
  EXPECT_FALSE(pathrules::HasWildcard("Photos"));
  EXPECT_FALSE(pathrules::HasWildcard(""));
}

}  // namespace
