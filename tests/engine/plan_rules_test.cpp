#include <gtest/gtest.h>

#include "plan.h"
#include "test_support.h"

namespace {

using testing_support::Native;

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

// Rows start at the file system's root and are written with '/'; they come
// back with the native separator.
TEST(PlanRules, NormalizedPathsHaveNoDotParts) {
  const std::string root = testing_support::FileSystemRoot();
  EXPECT_EQ(zp::NormalizePath(root + "x//y/./z/"), Native(root + "x/y/z"));
  EXPECT_EQ(zp::NormalizePath(root + "x/../../y"), Native(root + "y"));
  EXPECT_EQ(zp::NormalizePath(root), root);
}

}  // namespace
