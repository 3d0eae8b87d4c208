// Per-folder archiving with the real engine: hidden files and exclude
// patterns reach the walk and the engine alike, what they leave out is in
// the outcome as left out by rule (not a warning), and a failing folder
// listing anywhere in the walk either leaves a named gap or keeps the older
// archive, never a silent one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "core/archiving.h"
#include "core/code_module.h"
#include "fs/listing.h"
#include "fs/yield.h"
#include "recording_services.h"
#include "test_support.h"

namespace {

using namespace testing_support;
using core::FolderStatus;

constexpr const char* kOlder = "older archive bytes";

class WalkRules : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetEngineLibraryPath(ZIP32_PATH);
    out_ = Utf8(dir_.Folder("out"));
    services_.output = out_ + "/";
    services_.folders = {Src()};
    zip_ = out_ + "/P.zip";
  }
  void TearDown() override {
    fs::SetListingSeam(nullptr);
    core::SetEngineLibraryPath("");
    fs::ClearStop();
  }
  std::string Src(const std::string& relative = "") const {
    return Native(dir_.str() + "/src/P" + (relative.empty() ? "" : "/" + relative));
  }
  core::FolderOutcome Run(const core::RunOptions& options = {}) {
    core::RunAccount account = core::RunBatch(services_, options);
    EXPECT_EQ(account.folders.size(), 1u);
    return account.folders.empty() ? core::FolderOutcome{} : account.folders[0];
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const ReadEntry& e : ReadWithPython(zip_)) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  std::string out_;
  std::string zip_;
  RecordingServices services_;
};

TEST_F(WalkRules, HiddenAndExcludedEntriesAreLeftOutByRuleAndListed) {
  dir_.Write("src/P/a.txt", "a");
  MakeHidden(dir_.Write("src/P/.env", "SECRET=1"));
  dir_.Write("src/P/.git/config", "[core]");
  MakeHidden(dir_.path() / "src/P/.git");
  MakeHidden(dir_.Write("src/P/sub/.hidden", "h"));
  dir_.Write("src/P/sub/b.tmp", "t");
  dir_.Write("src/P/web/node_modules/lib/x.js", "x");

  // By default, as ever: hidden entries stay out, now named as such.
  core::FolderOutcome plain = Run();
  EXPECT_EQ(plain.status, FolderStatus::kMade) << plain.error << plain.warnings;
  EXPECT_EQ(plain.engineResult, 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"P/a.txt", "P/sub/", "P/sub/b.tmp", "P/web/", "P/web/node_modules/",
                                                 "P/web/node_modules/lib/", "P/web/node_modules/lib/x.js"}));
  std::set<std::pair<std::string, std::string>> rules;
  for (const core::LeftOutByRule& l : plain.leftOutByRule) rules.emplace(l.path, l.rule);
  EXPECT_EQ(rules, (std::set<std::pair<std::string, std::string>>{
                       {Src(".env"), "hidden"}, {Src(".git"), "hidden"}, {Src("sub/.hidden"), "hidden"}}));
  EXPECT_TRUE(plain.leftOut.empty());

  // Hidden ones in, exclusions out: an excluded folder is not descended.
  core::RunOptions options;
  options.includeHidden = true;
  options.excludes = {"*.tmp", "node_modules"};
  core::FolderOutcome chosen = Run(options);
  EXPECT_EQ(chosen.status, FolderStatus::kMade) << chosen.error << chosen.warnings;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"P/.env", "P/.git/", "P/.git/config", "P/a.txt", "P/sub/",
                                                 "P/sub/.hidden", "P/web/"}));
  rules.clear();
  for (const core::LeftOutByRule& l : chosen.leftOutByRule) rules.emplace(l.path, l.rule);
  EXPECT_EQ(rules, (std::set<std::pair<std::string, std::string>>{{Src("sub/b.tmp"), "excluded"},
                                                                  {Src("web/node_modules"), "excluded"}}));
  ExpectAllReadersAccept(zip_);
}

TEST_F(WalkRules, AFolderOfOnlyDotfilesSaysItHoldsOnlyHiddenFiles) {
  dir_.Write("src/P/.bashrc", "x");
  core::FolderOutcome outcome = Run();
  EXPECT_EQ(outcome.status, FolderStatus::kFailed);
  EXPECT_NE(outcome.error.find("it holds only hidden entries (1)"), std::string::npos) << outcome.error;
  EXPECT_EQ(outcome.error.find("nothing matches"), std::string::npos) << outcome.error;
  core::RunOptions options;
  options.includeHidden = true;
  EXPECT_EQ(Run(options).status, FolderStatus::kMade);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"P/.bashrc"}));
}

// One failing call of the walk's listing (opendir, readdir, lstat) on each
// folder and entry of a small tree in turn, with each kind of error, while
// an older archive waits to be replaced.
TEST_F(WalkRules, EveryFailingListingCallOfTheWalkIsNamedRetriedOrKeepsTheOlderArchive) {
  if (std::string why = WhyNoPosixErrorTexts(); !why.empty()) GTEST_SKIP() << why;
  dir_.Write("src/P/top.txt", "t");
  dir_.Write("src/P/A/a.txt", "a");
  dir_.Write("src/P/A/A1/deep.txt", "d");
  dir_.Write("src/P/B/B1/b.txt", "b");
  ASSERT_EQ(Run().status, FolderStatus::kMade);
  const std::vector<std::string> complete = Entries();
  ASSERT_EQ(complete.size(), 8u);
  int tried = 0;
  int held = 0;
  for (fs::ListingCall call :
       {fs::ListingCall::kOpenFolder, fs::ListingCall::kReadFolder, fs::ListingCall::kReadAttributes}) {
    for (int error : {EIO, ENOSPC, EINTR, ENOENT, EACCES}) {
      for (int nth = 1;; ++nth) {
        dir_.Write("out/P.zip", kOlder);
        int calls = 0;
        std::string failedOn;
        fs::ListingSeam seam;
        seam.noEntryTypes = true;
        seam.fail = [&](fs::ListingCall c, const std::string& path) {
          // The walk's calls only: not the run's look at its output folder.
          if (c != call || path.rfind(Src(), 0) != 0 || ++calls != nth) return 0;
          failedOn = path;
          return error;
        };
        fs::SetListingSeam(&seam);
        core::FolderOutcome outcome = Run();
        fs::SetListingSeam(nullptr);
        if (failedOn.empty()) break;
        ++tried;
        std::string label = std::to_string(static_cast<int>(call)) + " #" + std::to_string(nth) + " on " + failedOn +
                            ": " + std::strerror(error);
        bool ok = false;
        if (error == EINTR) {
          ok = outcome.status == FolderStatus::kMade && Entries() == complete;
        } else if (fs::ListResultOf(error) == fs::ListResult::kFailed) {
          ok = outcome.status == FolderStatus::kFailed && ReadFile(zip_) == kOlder &&
               outcome.error.find("cannot list folder") != std::string::npos &&
               outcome.error.find(std::strerror(error)) != std::string::npos;
        } else {
          // Whatever the archive lacks lies below a path the outcome names.
          ok = outcome.status == FolderStatus::kMadeWithWarnings || outcome.status == FolderStatus::kMade;
          std::vector<std::string> now = ok ? Entries() : std::vector<std::string>{};
          for (const std::string& entry : complete) {
            if (std::count(now.begin(), now.end(), entry) == 1) continue;
            bool named = false;
            for (const core::LeftOutFile& l : outcome.leftOut) {
              // The entry name of the path named: "P" for the folder itself.
              std::string named_ = "P" + l.path.substr(std::min(l.path.size(), Src().size()));
              named = named || entry == named_ + "/" || entry.rfind(named_ + "/", 0) == 0;
            }
            if (!named) {
              ok = false;
              ADD_FAILURE() << label << ": " << entry << " is missing without a word; " << outcome.warnings;
            }
          }
        }
        EXPECT_TRUE(ok) << label << ": " << core::StatusName(outcome.status) << ", " << outcome.error
                        << outcome.warnings;
        if (ok) ++held;
      }
    }
  }
  EXPECT_GE(tried, 3 * 5 * 3);
  EXPECT_EQ(held, tried);
  std::printf("walk listing-fault sweep through the engine: %d of %d cases held\n", held, tried);
}

}  // namespace
