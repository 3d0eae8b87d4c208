#include <gtest/gtest.h>

#include "plan.h"
#include "test_support.h"

namespace {

using testing_support::Native;

// Rows start at the file system's root and are written with '/'; they come
// back with the native separator.
TEST(PlanRules, NormalizedPathsHaveNoDotParts) {
  const std::string root = testing_support::FileSystemRoot();
  EXPECT_EQ(zp::NormalizePath(root + "x//y/./z/"), Native(root + "x/y/z"));
  EXPECT_EQ(zp::NormalizePath(root + "x/../../y"), Native(root + "y"));
  EXPECT_EQ(zp::NormalizePath(root), root);
}

}  // namespace
