// Entries the run's rules leave out (hidden entries, links to folders,
// excluded entries): never in the archive unless asked for, each named to
// the caller with its rule and counted, never a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine_test_util.h"
#include "test_support.h"
#include "zip32.h"

namespace {

using testing_support::Native;
using testing_support::TempDir;

// Every message text of the current run, appended in arrival order; RunEngine clears it first, so
// a test's searches see only its own run.
std::string g_messages;
// Appends exactly `length` bytes, so the engine's text need not end in a NUL.
int32_t ZP_CALL Collect(const char* message, int32_t length) {
  g_messages.append(message, static_cast<size_t>(length));
  return 0;
}

using Heard = std::set<std::pair<std::string, std::string>>;  // path, rule
// Rule callback: `context` is the Heard set that Record puts in the run record. Because it is a
// set, an entry named twice is kept once, so the tests check which entries were named with which
// rule, not how often.
void ZP_CALL HearRule(void* context, const char* path, const char* rule) {
  static_cast<Heard*>(context)->emplace(path, rule);
}

// Runs one archive through the exported calls, with only the message callback installed and hidden
// entries left out unless `hidden` is true. `names` is taken by value so that each `n.data()`
// points into this function's own strings, which outlive the ZpArchiveEx call that needs a mutable
// `char*` table.
int32_t RunEngine(const std::string& archive, std::vector<std::string> names, ZpRunRecord* run, bool hidden = false) {
  g_messages.clear();
  ZpCallbacks callbacks{&Collect, nullptr, nullptr, nullptr};
  ZpInit(&callbacks);
  ZpOptions options{};
  options.systemAndHidden = hidden ? 1 : 0;
  ZpSetOptions(&options);
  std::vector<char*> table;
  for (std::string& n : names) table.push_back(n.data());
  return ZpArchiveEx(static_cast<int32_t>(table.size()), const_cast<char*>(archive.c_str()), table.data(), run);
}

// Reads the archive back with Python's reader and sorts the names, so comparisons don't depend on
// the order the engine wrote them in.
std::vector<std::string> EntryNames(const std::string& archive) {
  std::vector<std::string> names;
  for (const auto& e : testing_support::ReadWithPython(archive)) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

class LeftOutByRule : public ::testing::Test {
 protected:
  // Builds D with one plain file, two hidden files, a hidden folder with a file in it, a .tmp file
  // and the node_modules and build folders that the exclude patterns aim at.
  void SetUp() override {
    dir_.Write("D/a.txt", "a");
    testing_support::MakeHidden(dir_.Write("D/.env", "SECRET=1"));
    dir_.Write("D/.git/config", "[core]");
    // The folder is marked hidden only after the file inside it has been written, so the folder
    // already exists to be marked.
    testing_support::MakeHidden(dir_.path() / "D/.git");
    testing_support::MakeHidden(dir_.Write("D/sub/.hidden", "h"));
    dir_.Write("D/sub/b.tmp", "t");
    dir_.Write("D/sub/c.txt", "c");
    dir_.Write("D/node_modules/x.js", "x");
    dir_.Write("D/build/out.o", "o");
    // The link is made only where WhyNoLinks gives no reason against it; `links_` records this, so
    // tests expect the link to be reported only then.
    links_ = testing_support::WhyNoLinks().empty();
    if (links_) {
      dir_.Folder("Elsewhere");
      // The link lies inside D/sub but points out of D, to Elsewhere.
      testing_support::MakeLink(dir_.str() + "/Elsewhere", dir_.path() / "D/sub/away");
    }
    // The native form of D's path, which is the form the rule callback and the messages report.
    d_ = Native(dir_.str() + "/D");
    zip_ = dir_.str() + "/D.zip";
  }
  // The names per-folder archiving hands over: a pattern for the folder and
  // one for each subfolder it walks (not the hidden or excluded ones).
  std::vector<std::string> Names(const std::vector<std::string>& subfolders) const {
    std::vector<std::string> names{dir_.str() + "/D/*.*"};
    for (const std::string& s : subfolders) names.push_back(dir_.str() + "/D/" + s + "/*.*");
    return names;
  }
  // A run record of the current size and version, with the rule callback pointed at `heard`.
  // AnOlderRecordGetsTodaysRun later lowers size and version to test what the engine reads.
  ZpRunRecord Record(Heard& heard) const {
    ZpRunRecord run{};
    run.size = sizeof run;
    run.version = ZP_RUN_RECORD_VERSION;
    run.leftOutByRule = &HearRule;
    run.context = &heard;
    return run;
  }

  TempDir dir_;
  bool links_ = false;
  std::string d_;
  std::string zip_;
};

TEST_F(LeftOutByRule, HiddenLinksAndExcludedAreNamedWithTheirRule) {
  Heard heard;
  ZpRunRecord run = Record(heard);
  // Three kinds of exclude: a file pattern, a bare folder name and a folder's contents through
  // `**`.
  const char* excludes[] = {"*.tmp", "node_modules", "build/**"};
  run.excludes = excludes;
  run.excludeCount = 3;
  // node_modules is not among the walked folders: it is reported as one excluded folder found
  // while scanning D.
  ASSERT_EQ(RunEngine(zip_, Names({"sub", "build"}), &run), ZP_OK) << g_messages;
  EXPECT_EQ(EntryNames(zip_), (std::vector<std::string>{"D/a.txt", "D/build/", "D/sub/", "D/sub/c.txt"}));
  testing_support::ExpectAllReadersAccept(zip_);
  Heard expected{{Native(d_ + "/.env"), "hidden"},
                 {Native(d_ + "/.git"), "hidden"},
                 {Native(d_ + "/sub/.hidden"), "hidden"},
                 {Native(d_ + "/sub/b.tmp"), "excluded"},
                 {Native(d_ + "/node_modules"), "excluded"},
                 {Native(d_ + "/build/out.o"), "excluded"}};
  if (links_) expected.emplace(Native(d_ + "/sub/away"), "link to a folder");
  EXPECT_EQ(heard, expected);
  // 3 hidden are .env, .git and sub/.hidden. The .git folder is reported once and its config not
  // at all, because the folder is not walked.
  EXPECT_EQ(run.hiddenLeftOut, 3u);
  EXPECT_EQ(run.excludedLeftOut, 3u);
  EXPECT_EQ(run.linksLeftOut, links_ ? 1u : 0u);
  EXPECT_EQ(run.leftOutCount, 0u) << "left out by rule is not a warning";
  // Each is named in the messages, apart from the warnings.
  EXPECT_NE(g_messages.find("left out by rule (excluded by *.tmp): " + Native(d_ + "/sub/b.tmp")), std::string::npos)
      << g_messages;
  EXPECT_NE(g_messages.find("left out by rule (hidden): " + Native(d_ + "/.env")), std::string::npos) << g_messages;
  EXPECT_EQ(g_messages.find("warning"), std::string::npos) << g_messages;
}

// With systemAndHidden set, hidden files go in, and .git is walked as well. No excludes are set,
// so b.tmp goes in too.
TEST_F(LeftOutByRule, HiddenEntriesGoInWhenAsked) {
  Heard heard;
  ZpRunRecord run = Record(heard);
  ASSERT_EQ(RunEngine(zip_, Names({".git", "build", "node_modules", "sub"}), &run, true), ZP_OK) << g_messages;
  std::vector<std::string> names = EntryNames(zip_);
  for (const char* name : {"D/.env", "D/.git/", "D/.git/config", "D/sub/.hidden", "D/sub/b.tmp"})
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  EXPECT_EQ(run.hiddenLeftOut, 0u);
  testing_support::ExpectAllReadersAccept(zip_);
}

TEST_F(LeftOutByRule, AnOlderRecordGetsTodaysRun) {
  // A caller built against the first version knows neither exclude
  // patterns nor the callback: its record ends before them.
  Heard heard;
  ZpRunRecord run = Record(heard);
  const char* excludes[] = {"*"};
  run.excludes = excludes;
  run.excludeCount = 1;
  // The size and version of the first record: the engine must treat excludes and callback as
  // absent, so the "*" pattern and the callback set above have no effect.
  run.size = ZP_RUN_RECORD_V1_SIZE;
  run.version = 1;
  // This field lies past the version 1 size; 77 is a marker value that must come back untouched.
  run.hiddenLeftOut = 77;
  ASSERT_EQ(RunEngine(zip_, Names({"build", "node_modules", "sub"}), &run), ZP_OK) << g_messages;
  // Everything except the hidden entries goes in: hidden entries are still left out, only no one
  // is told.
  EXPECT_EQ(EntryNames(zip_), (std::vector<std::string>{"D/a.txt", "D/build/", "D/build/out.o",
                                                         "D/node_modules/", "D/node_modules/x.js", "D/sub/",
                                                         "D/sub/b.tmp", "D/sub/c.txt"}));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(run.hiddenLeftOut, 77u) << "written beyond the caller's record";
}

// A folder holding only hidden files fails with ZP_ERR_NOTHING and a reason that gives the count
// (2) instead of a generic no-match message. Both files are still reported to the callback.
TEST_F(LeftOutByRule, AFolderOfOnlyHiddenFilesSaysSo) {
  dir_.Write("Dots/.bashrc", "x");
  dir_.Write("Dots/.profile", "x");
  Heard heard;
  ZpRunRecord run = Record(heard);
  EXPECT_EQ(RunEngine(dir_.str() + "/Dots.zip", {dir_.str() + "/Dots/*.*"}, &run), ZP_ERR_NOTHING);
  EXPECT_NE(g_messages.find("error: nothing to archive: it holds only hidden entries (2), which are left out"),
            std::string::npos)
      << g_messages;
  EXPECT_EQ(g_messages.find("nothing matches " + dir_.str()), std::string::npos) << g_messages;
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(LeftOutByRule, UnusableExcludePatternsRefuseTheRun) {
  Heard heard;
  // An empty pattern, a lone slash and a null pointer each refuse the run, even when placed after
  // a usable pattern.
  for (const char* bad : std::initializer_list<const char*>{"", "/", nullptr}) {
    ZpRunRecord run = Record(heard);
    const char* excludes[] = {"*.tmp", bad};
    run.excludes = excludes;
    run.excludeCount = 2;
    EXPECT_EQ(RunEngine(zip_, Names({"sub"}), &run), ZP_ERR_ARGS) << (bad ? bad : "null");
    EXPECT_NE(g_messages.find("error: "), std::string::npos);
  }
  ZpRunRecord run = Record(heard);
  // A nonzero count with the table left null is refused the same way.
  run.excludeCount = 1;  // and no table
  EXPECT_EQ(RunEngine(zip_, Names({"sub"}), &run), ZP_ERR_ARGS);
  // After all the refused runs, no archive file exists.
  EXPECT_FALSE(std::filesystem::exists(testing_support::PathOf(zip_)));
}

}  // namespace
