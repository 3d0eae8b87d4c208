// Which entries an exclude pattern leaves out: one table for the documented
// rules (path and last component, '*', '**', sets, anchors, folders only).
#include <gtest/gtest.h>

#include <string>

#include "exclude_rules.h"

namespace {

using pathrules::ExcludeRules;
using pathrules::LetterCase;

TEST(ExcludeRules, MatchesByTable) {
  struct Row {
    const char* pattern;
    const char* relative;  // the entry's path relative to the listed folder
    bool isFolder;
    bool excluded;
  };
  const Row rows[] = {
      // A name without '/' matches the last component at any depth.
      {"node_modules", "node_modules", true, true},
      {"node_modules", "web/app/node_modules", true, true},
      {"node_modules", "web/node_modules_old", true, false},
      {".git", "src/.git", true, true},
      {"*.tmp", "a.tmp", false, true},
      {"*.tmp", "deep/er/a.tmp", false, true},
      {"*.tmp", "a.tmp.keep", false, false},
      {"*.tmp", "a.tmp/b", false, false},  // b's own name does not match
      {"?.o", "x/y.o", false, true},
      {"?.o", "x/yy.o", false, false},
      // A pattern with a '/' matches the whole relative path.
      {"build/**", "build/x.o", false, true},
      {"build/**", "build/sub/deep/x.o", false, true},
      {"build/**", "build", true, false},  // the folder itself stays (empty)
      {"build/**", "src/build/x.o", false, false},
      {"docs/*.pdf", "docs/a.pdf", false, true},
      {"docs/*.pdf", "docs/old/a.pdf", false, false},  // '*' stays within one component
      {"docs/*.pdf", "x/docs/a.pdf", false, false},
      {"**/cache", "cache", true, true},  // "**/" is none or more folders
      {"**/cache", "a/b/cache", true, true},
      {"a/**/z", "a/z", false, true},
      {"a/**/z", "a/b/c/z", false, true},
      {"a/**/z", "ab/z", false, false},
      {"a**b", "axxb", false, true},  // not a whole component: a plain '*'
      {"a**b", "ax/xb", false, false},
      // Anchors and folders only.
      {"/notes.txt", "notes.txt", false, true},
      {"/notes.txt", "sub/notes.txt", false, false},
      {"logs/", "logs", true, true},
      {"logs/", "logs", false, false},
      {"logs/", "app/logs", true, true},
      // Sets.
      {"[abc].txt", "b.txt", false, true},
      {"[abc].txt", "d.txt", false, false},
      {"[!abc].txt", "d.txt", false, true},
      {"[a-c]x", "bx", false, true},
      {"[a-c]x", "Bx", false, false},  // letter case counts on this system
      {"[]]x", "]x", false, true},
      {"[x", "[x", false, true},  // no closing ']': an ordinary '['
      {"*", "anything/at/all", false, true},
      // Letter case counts.
      {"README", "readme", false, false},
  };
  for (const Row& row : rows) {
    ExcludeRules rules({row.pattern}, LetterCase::kExact);
    EXPECT_EQ(rules.Match(row.relative, row.isFolder) != nullptr, row.excluded)
        << row.pattern << " on " << row.relative << (row.isFolder ? " (folder)" : "");
  }
}

TEST(ExcludeRules, IgnoredLetterCaseAndWindowsSeparators) {
  ExcludeRules rules({"Build\\**", "*.TMP", "[a-c]x"}, LetterCase::kIgnored, '\\');
  EXPECT_NE(rules.Match("build/x.o", false), nullptr);
  EXPECT_NE(rules.Match("a/b.tmp", false), nullptr);
  EXPECT_NE(rules.Match("Bx", false), nullptr);
  EXPECT_EQ(rules.Match("src/x.o", false), nullptr);
}

TEST(ExcludeRules, NamesTheFirstPatternThatMatches) {
  ExcludeRules rules({"*.log", "debug.*"}, LetterCase::kExact);
  const std::string* hit = rules.Match("out/debug.log", false);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(*hit, "*.log");
  EXPECT_EQ(rules.Match("", true), nullptr) << "the listed folder itself is never excluded";
}

TEST(ExcludeRules, UnusablePatternsAreRefusedAndMatchNothing) {
  for (const std::string& bad : {std::string(), std::string("/"), std::string("//"), std::string("a\0b", 3),
                                 std::string(pathrules::kMaxExcludePatternLength + 1, '*')}) {
    std::string problem;
    EXPECT_FALSE(pathrules::IsValidExcludePattern(bad, problem)) << bad;
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(ExcludeRules({bad}, LetterCase::kExact).Empty());
  }
}

TEST(ExcludeRules, ManyStarsStayFast) {
  // A pattern that would take exponential time with plain backtracking.
  std::string pattern;
  for (int i = 0; i < 30; ++i) pattern += "*a";
  pattern += "b";
  std::string name(200, 'a');
  ExcludeRules rules({pattern}, LetterCase::kExact);
  EXPECT_EQ(rules.Match(name, false), nullptr);
}

}  // namespace
