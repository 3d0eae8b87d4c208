#include "fs/walker.h"

#include <gtest/gtest.h>

#include "fs/yield.h"
#include "test_support.h"

namespace {

using testing_support::Native;
using testing_support::TempDir;

std::vector<std::string> Walk(const std::string& folder) {
  std::vector<std::string> into;
  fs::CollectSubfolders(folder, into);
  return into;
}

// Folders go to the walker in native form (the program turns '/' into the
// native separator where a path enters it), so expectations are Native too.

// R holds A (A1, A2) and B (B1), plus files that are never collected.
void MakeTreeR(const TempDir& dir) {
  dir.Folder("R/A/A1");
  dir.Folder("R/A/A2");
  dir.Folder("R/B/B1");
  dir.Write("R/file.txt", "x");
  dir.Write("R/A/A1/deep.txt", "x");
}

TEST(Walker, DeepestFirstThenEachFolderAsOneGroup) {
  TempDir dir;
  MakeTreeR(dir);
  std::string r = Native(dir.str() + "/R/");
  std::vector<std::string> expected{Native(r + "A/A1/"), Native(r + "A/A2/"), Native(r + "B/B1/"), Native(r + "A/"),
                                    Native(r + "B/")};
  std::vector<std::string> into{"kept"};
  fs::CollectSubfolders(r, into);
  std::vector<std::string> once{"kept"};
  once.insert(once.end(), expected.begin(), expected.end());
  EXPECT_EQ(into, once);
  // Walking again into the same list doubles every entry.
  fs::CollectSubfolders(r, into);
  once.insert(once.end(), expected.begin(), expected.end());
  EXPECT_EQ(into, once);
}

TEST(Walker, DoubledFinalSeparatorGivesSingleSeparators) {
  TempDir dir;
  MakeTreeR(dir);
  std::vector<std::string> walked = Walk(Native(dir.str() + "/R//"));
  ASSERT_EQ(walked.size(), 5u);
  EXPECT_EQ(walked.back(), Native(dir.str() + "/R/B/"));
}

TEST(Walker, HiddenFoldersAndEverythingBelowThemAreLeftOut) {
  TempDir dir;
  dir.Folder("R/.git/objects");
  testing_support::MakeHidden(dir.path() / "R/.git");
  testing_support::MakeHidden(dir.Folder("R/Visible/.cache"));
  dir.Folder("R/Visible/Inner");
  EXPECT_EQ(Walk(Native(dir.str() + "/R/")),
            (std::vector<std::string>{Native(dir.str() + "/R/Visible/Inner/"), Native(dir.str() + "/R/Visible/")}));
}

TEST(Walker, LinksAreNeitherFollowedNorListed) {
  TempDir dir;
  if (std::string why = testing_support::WhyNoLinks(); !why.empty()) GTEST_SKIP() << why;
  dir.Folder("R/a");
  dir.Folder("Elsewhere/Inside");
  testing_support::MakeLink("..", dir.path() / "R/a/loop");
  testing_support::MakeLink(dir.str() + "/Elsewhere", dir.path() / "R/outside");
  EXPECT_EQ(Walk(Native(dir.str() + "/R/")), (std::vector<std::string>{Native(dir.str() + "/R/a/")}));
}

TEST(Walker, MissingFolderContributesNothing) {
  TempDir dir;
  EXPECT_TRUE(Walk(Native(dir.str() + "/nothing-here/")).empty());
  EXPECT_TRUE(Walk(Native(dir.str() + "/")).empty());
}

TEST(Walker, YieldsWhileWalkingAndStopsWhenAsked) {
  TempDir dir;
  MakeTreeR(dir);
  int yields = 0;
  fs::SetYieldHook([&] {
    if (++yields == 3) fs::RequestStop();
  });
  std::vector<std::string> walked = Walk(Native(dir.str() + "/R/"));
  fs::SetYieldHook(nullptr);
  fs::ClearStop();
  EXPECT_GE(yields, 3);
  EXPECT_LT(walked.size(), 5u);
}

// Root reads every folder, so the walk runs in a child process that is the
// unprivileged user "nobody" when the test runs as root.  The child is a fork
// of this process, not a new program, so the test binary may sit in a folder
// that user cannot enter.
TEST(Walker, UnreadableFolderContributesNothing) {
  if (std::string why = testing_support::WhyNoPosixModes(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  dir.Folder("R/Open/Inner");
  dir.Folder("R/Locked/Secret");
  std::filesystem::permissions(dir.path() / "R/Locked", std::filesystem::perms::none);
  std::string r0 = dir.str() + "/R/";
  testing_support::CommandResult r = testing_support::RunAsUnprivileged([&] {
    std::string out;
    for (const std::string& w : Walk(r0)) out += w + "\n";
    return out;
  });
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The locked folder itself is seen in its parent's listing; nothing below it is.
  EXPECT_NE(r.out.find(r0 + "Open/Inner/\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(r0 + "Locked/\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Secret"), std::string::npos) << r.out;
}

}  // namespace
