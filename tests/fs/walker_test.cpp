#include "fs/walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fs/listing.h"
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

// The walk for an archive: hidden folders when asked, excluded folders
// neither collected nor descended.
TEST(Walker, RulesForAnArchiveTakeHiddenFoldersAndLeaveExcludedOnes) {
  TempDir dir;
  dir.Folder("R/.git/objects");
  testing_support::MakeHidden(dir.path() / "R/.git");
  dir.Folder("R/web/node_modules/lib");
  dir.Folder("R/build/out");
  dir.Folder("R/src/build");
  std::string r = Native(dir.str() + "/R/");
  auto walk = [&](const fs::WalkRules& rules) {
    std::vector<std::string> into;
    fs::WalkFailure failure;
    EXPECT_TRUE(fs::CollectSubfolders(r, into, rules, failure)) << failure.folder << ": " << failure.reason;
    for (std::string& path : into) path = path.substr(r.size());
    return into;
  };
  fs::WalkRules hidden;
  hidden.includeHidden = true;
  EXPECT_EQ(walk(hidden), (std::vector<std::string>{Native(".git/objects/"), Native("build/out/"),
                                                    Native("src/build/"), Native("web/node_modules/lib/"),
                                                    Native("web/node_modules/"), Native(".git/"), Native("build/"),
                                                    Native("src/"), Native("web/")}));
  const auto letterCase = testing_support::NamesIgnoreLetterCase() ? pathrules::LetterCase::kIgnored
                                                                   : pathrules::LetterCase::kExact;
  pathrules::ExcludeRules excludes({"node_modules", "/build"}, letterCase);
  fs::WalkRules excluding;
  excluding.excludes = &excludes;
  EXPECT_EQ(walk(excluding), (std::vector<std::string>{Native("src/build/"), Native("src/"), Native("web/")}));
}

// One failing call of the listing, on each folder of a small tree in turn,
// with each error: "not there" and "not allowed" leave that folder's content
// out and the walk goes on; an interrupted call is made again and the walk
// is complete; any other error ends the walk naming the folder.
TEST(Walker, EveryFailingListingCallIsRetriedSkippedOrReported) {
  // The listing's test seam sits in its POSIX side.
  if (std::string why = testing_support::WhyNoPosixErrorTexts(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  MakeTreeR(dir);
  std::string r = Native(dir.str() + "/R/");
  const std::vector<std::string> complete = Walk(r);
  ASSERT_EQ(complete.size(), 5u);
  int tried = 0;
  int held = 0;
  for (fs::ListingCall call : {fs::ListingCall::kOpenFolder, fs::ListingCall::kReadFolder,
                               fs::ListingCall::kReadAttributes}) {
    for (int error : {EIO, ENOSPC, ENOMEM, EMFILE, EINTR, ENOENT, EACCES}) {
      for (int nth = 1;; ++nth) {
        int calls = 0;
        std::string failedOn;
        fs::ListingSeam seam;
        seam.noEntryTypes = true;  // every entry's attributes are read with a call of their own
        seam.fail = [&](fs::ListingCall c, const std::string& path) {
          if (c != call || ++calls != nth) return 0;
          failedOn = path;
          return error;
        };
        fs::SetListingSeam(&seam);
        std::vector<std::string> into;
        fs::WalkFailure failure;
        std::vector<fs::WalkFailure> unlisted;
        bool walked = fs::CollectSubfolders(r, into, fs::WalkRules{}, failure, &unlisted);
        fs::SetListingSeam(nullptr);
        if (failedOn.empty()) break;  // past the last such call
        ++tried;
        SCOPED_TRACE(std::to_string(static_cast<int>(call)) + " #" + std::to_string(nth) + " on " + failedOn +
                     ": " + std::strerror(error));
        bool ok = false;
        if (error == EINTR) {
          ok = walked && into == complete;
        } else if (fs::ListResultOf(error) == fs::ListResult::kFailed) {
          ok = !walked && !failure.folder.empty() && failure.reason.find(std::strerror(error)) != std::string::npos;
        } else {
          // The folder (or entry) is left out and named; nothing else is lost.
          ok = walked;
          for (const std::string& path : into) ok = ok && std::count(complete.begin(), complete.end(), path) == 1;
          bool named = false;
          for (const fs::WalkFailure& u : unlisted) named = named || u.folder == failedOn;
          ok = ok && named;
        }
        EXPECT_TRUE(ok) << "walked " << walked << ", " << into.size() << " folders, failure " << failure.folder
                        << ": " << failure.reason;
        if (ok) ++held;
      }
    }
  }
  EXPECT_GE(tried, 3 * 7 * 3);
  EXPECT_EQ(held, tried);
  std::printf("walker listing-fault sweep: %d of %d cases held\n", held, tried);
}

}  // namespace
