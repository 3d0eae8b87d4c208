// Which names a POSIX listing hides.
#include <gtest/gtest.h>

#include "pathrules.h"

namespace {

// A leading dot hides a name, but ".", ".." and the empty name stay visible.
TEST(DotHidden, ByTable) {
  struct Row {
    const char* name;
    bool hidden;
  };
  const Row rows[] = {
      {".git", true}, {".a.zip.0000abcd.tmp", true}, {"...", true},  {".", false},
      {"..", false},  {"", false},                  {"a.txt", false}, {"a.", false},
  };
  for (const Row& r : rows) EXPECT_EQ(pathrules::IsDotHidden(r.name), r.hidden) << r.name;
}

}  // namespace
