#include <gtest/gtest.h>

#include "plan.h"

namespace {

TEST(PlanRules, Wildcards) {
  struct Row {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Row rows[] = {
      {"*.*", "README", true},   {"*.*", "a.txt", true},    {"*", "Makefile", true},
      {"*.txt", "a.txt", true},  {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true},
      {"a?c", "ac", false},      {"*b*", "abc", true},      {"A.TXT", "a.txt", false},
  };
  for (const Row& r : rows) EXPECT_EQ(zp::WildcardMatch(r.pattern, r.name, true), r.matches) << r.pattern << " " << r.name;
  EXPECT_TRUE(zp::WildcardMatch("A.TXT", "a.txt", false));
}

TEST(PlanRules, NormalizedPathsHaveNoDotParts) {
  EXPECT_EQ(zp::NormalizePath("/x//y/./z/"), "/x/y/z");
  EXPECT_EQ(zp::NormalizePath("/x/../../y"), "/y");
  EXPECT_EQ(zp::NormalizePath("/"), "/");
}

}  // namespace
