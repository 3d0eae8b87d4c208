// The listing primitive: which entries of a folder a pattern and a mask
// admit, in the order of their bytes, the same on every system.
#include "fs/listing.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using testing_support::Native;
using testing_support::TempDir;

// Start returns the first admitted name and Next each one after it; an empty name ends the loop,
// so the vector holds the names in the order the listing hands them out.
std::vector<std::string> List(const std::string& searchPath, uint32_t mask) {
  std::vector<std::string> names;
  fs::FolderListing listing;
  for (std::string name = listing.Start(searchPath, mask); !name.empty(); name = listing.Next())
    names.push_back(name);
  return names;
}

// Folder L mixes names that differ only in letter case, a hidden file, a markdown file and a
// folder whose name ends in ".txt", so the pattern, the system's letter-case rule and each mask
// bit each change what is admitted.
class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("L/b.txt", "x");
    dir_.Write("L/a.txt", "x");
    dir_.Write("L/C.TXT", "x");
    dir_.Write("L/notes.md", "x");
    testing_support::MakeHidden(dir_.Write("L/.secret.txt", "x"));
    dir_.Folder("L/sub.txt");
  }
  // In("") yields L's path ending in a separator, the form the listing takes as "every entry".
  std::string In(const std::string& pattern) const { return Native(dir_.str() + "/L/" + pattern); }

  TempDir dir_;
};

TEST_F(Listing, PatternAndMaskAdmitEntries) {
  // Byte order puts 'C' (0x43) before 'a' (0x61) and '.' (0x2E) before both, so C.TXT and
  // .secret.txt come first when admitted.
  const bool ignoreCase = testing_support::NamesIgnoreLetterCase();
  EXPECT_EQ(List(In("*.txt"), 0), ignoreCase ? (std::vector<std::string>{"C.TXT", "a.txt", "b.txt"})
                                             : (std::vector<std::string>{"a.txt", "b.txt"}));
  // '?' takes exactly one character, so ".secret.txt" stays out even with the hidden bit, and
  // sub.txt stays out without the folder bit.
  EXPECT_EQ(List(In("?.txt"), fs::kAttrHidden), ignoreCase ? (std::vector<std::string>{"C.TXT", "a.txt", "b.txt"})
                                                           : (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(List(In("*.txt"), fs::kAttrHidden | fs::kAttrFolder),
            ignoreCase ? (std::vector<std::string>{".secret.txt", "C.TXT", "a.txt", "b.txt", "sub.txt"})
                       : (std::vector<std::string>{".secret.txt", "a.txt", "b.txt", "sub.txt"}));
  EXPECT_EQ(List(In("notes.md"), 0), (std::vector<std::string>{"notes.md"}));
  EXPECT_EQ(List(In("a.txt"), 0), (std::vector<std::string>{"a.txt"}));
}

TEST_F(Listing, FolderPathEndingInSeparatorListsEveryAdmittedEntry) {
  // With no pattern C.TXT is admitted on every system; with the folder bit the "." and ".."
  // entries also appear.
  EXPECT_EQ(List(In(""), 0), (std::vector<std::string>{"C.TXT", "a.txt", "b.txt", "notes.md"}));
  EXPECT_EQ(List(In(""), fs::kAttrFolder),
            (std::vector<std::string>{".", "..", "C.TXT", "a.txt", "b.txt", "notes.md", "sub.txt"}));
}

// Start on a folder that does not exist returns an empty name at once.
TEST_F(Listing, MissingFolderListsNothing) { EXPECT_TRUE(List(Native(dir_.str() + "/Missing/*"), 0).empty()); }

}  // namespace
