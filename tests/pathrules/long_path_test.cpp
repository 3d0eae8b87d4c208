// The extended-length form a long Windows path is given to the system in.
#include <gtest/gtest.h>

#include <string>

#include "pathrules.h"

namespace {

using pathrules::ExtendedLengthPath;
using pathrules::kLongestPlainPath;

// A folder name that brings `head` to at least the length the form starts at.
std::string Filler(const std::string& head) {
  return std::string(kLongestPlainPath - std::min(head.size(), kLongestPlainPath - 1), 'd');
}

TEST(ExtendedLengthPath, ShortAndRelativePathsStayAsTyped) {
  for (const std::string& path : {std::string("C:\\Data\\Photos"), std::string("\\\\server\\share\\Folder"),
                                  std::string("C:/Data/./Photos/.."), std::string("relative\\") + Filler("") +
                                  "\\x", std::string("\\") + Filler("") + "\\x",
                                  std::string("C:") + Filler("") + "\\x"})
    EXPECT_EQ(ExtendedLengthPath(path), path) << path;
}

TEST(ExtendedLengthPath, LongPathsByTable) {
  const std::string d = Filler("");
  struct Row {
    std::string path, expected;
  };
  const Row rows[] = {
      // A drive path: the prefix before it, '/' as '\'.
      {"C:\\" + d + "\\a.txt", "\\\\?\\C:\\" + d + "\\a.txt"},
      {"c:/" + d + "/a.txt", "\\\\?\\c:\\" + d + "\\a.txt"},
      // Parts the system would tidy: doubled separators, ".", "..".
      {"C:\\" + d + "\\\\x\\.\\y\\..\\a.txt", "\\\\?\\C:\\" + d + "\\x\\a.txt"},
      {"C:\\..\\" + d + "\\a", "\\\\?\\C:\\" + d + "\\a"},
      {"C:\\" + d + "\\", "\\\\?\\C:\\" + d},
      // A network path: \\?\UNC\ in place of the leading \\.
      {"\\\\server\\share\\" + d, "\\\\?\\UNC\\server\\share\\" + d},
      {"//server/share/" + d + "/../b", "\\\\?\\UNC\\server\\share\\b"},
      // Already in a form the system takes as it stands.
      {"\\\\?\\C:\\" + d, "\\\\?\\C:\\" + d},
      {"\\\\?\\UNC\\server\\share\\" + d, "\\\\?\\UNC\\server\\share\\" + d},
      {"\\\\.\\pipe\\" + d, "\\\\.\\pipe\\" + d},
  };
  for (const Row& r : rows) EXPECT_EQ(ExtendedLengthPath(r.path), r.expected) << r.path;
}

TEST(ExtendedLengthPath, StartsAtTheLongestPlainPath) {
  std::string justShort = "C:\\" + std::string(kLongestPlainPath - 4, 'x');
  ASSERT_EQ(justShort.size(), kLongestPlainPath - 1);
  EXPECT_EQ(ExtendedLengthPath(justShort), justShort);
  EXPECT_EQ(ExtendedLengthPath(justShort + "y"), "\\\\?\\" + justShort + "y");
}

}  // namespace
