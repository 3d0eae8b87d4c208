// The batch run's account with the real engine: archive paths planned before
// anything is written (same-named folders numbered, a repeated folder once),
// the output folder taken once, figures and statuses per folder, progress by
// bytes, and a stopped run.
#include <gtest/gtest.h>

#include "core/archiving.h"
#include "core/code_module.h"
#include "fs/yield.h"
#include "engine_record.h"
#include "recording_services.h"
#include "test_support.h"

namespace {

using namespace testing_support;
using core::FolderStatus;

// TearDown also clears any stop request, so a stop requested in one test cannot end the next
// test's run.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetEngineLibraryPath(ZIP32_PATH);
    out_ = Utf8(dir_.Folder("out"));
    services_.output = out_ + "/";
  }
  void TearDown() override {
    core::SetEngineLibraryPath("");
    fs::ClearStop();
  }
  // In native form, as the core hands folders on.
  std::string Src(const std::string& relative) const { return Native(dir_.str() + "/src/" + relative); }

  TempDir dir_;
  std::string out_;
  RecordingServices services_;
};

// With docs, docs, Docs the plan gives docs.zip, docs (2).zip and Docs (3).zip. Names are compared
// with case folded, the number is the folder's place among same-named folders, and each archive
// keeps its own folder's letter case.
TEST(BatchPlan, SameNamedFoldersAreNumberedInListOrderAndARepeatIsArchivedOnce) {
  struct Row {
    std::vector<std::string> folders;
    std::vector<std::string> paths;
    std::vector<bool> repeats;
  };
  // Row 2: /b/x takes x (2).zip, so /c/x (2) finds its own name taken and becomes x (2) (2).zip.
  // Row 3: the repeated /a/docs gets the first one's path, with repeat set and no rename. The last
  // row holds two names that are not UTF-8 and differ in a byte; they are not folded together, so
  // neither is numbered.
  const Row rows[] = {
      {{"/a/docs", "/b/docs", "/c/Docs"}, {"/o/docs.zip", "/o/docs (2).zip", "/o/Docs (3).zip"}, {0, 0, 0}},
      // A renamed path taken by a later folder's own name moves that one on.
      {{"/a/x", "/b/x", "/c/x (2)"}, {"/o/x.zip", "/o/x (2).zip", "/o/x (2) (2).zip"}, {0, 0, 0}},
      {{"/a/docs", "/b/docs", "/a/docs"}, {"/o/docs.zip", "/o/docs (2).zip", "/o/docs.zip"}, {0, 0, 1}},
      // Letter case beyond ASCII, by Unicode's case folding: one file on a
      // volume that ignores case.  Final sigma, Kelvin sign and long s fold
      // with their plain forms; a name that is not UTF-8 keeps its bytes.
      {{"/a/\u00DCber", "/b/\u00FCber"}, {"/o/\u00DCber.zip", "/o/\u00FCber (2).zip"}, {0, 0}},
      {{"/a/\u039F\u0394\u039F\u03A3", "/b/\u03BF\u03B4\u03BF\u03C2", "/c/\u212A", "/d/k", "/e/\u017F", "/f/S"},
       {"/o/\u039F\u0394\u039F\u03A3.zip", "/o/\u03BF\u03B4\u03BF\u03C2 (2).zip", "/o/\u212A.zip",
        "/o/k (2).zip", "/o/\u017F.zip", "/o/S (2).zip"},
       {0, 0, 0, 0, 0, 0}},
      {{"/a/\xC3", "/b/\xE3"}, {"/o/\xC3.zip", "/o/\xE3.zip"}, {0, 0}},
  };
  for (const Row& row : rows) {
    std::vector<core::PlannedFolder> plan = core::PlanArchives(row.folders, "/o/");
    ASSERT_EQ(plan.size(), row.paths.size());
    for (size_t i = 0; i < plan.size(); ++i) {
      EXPECT_EQ(plan[i].archivePath, Native(row.paths[i])) << row.folders[i];
      EXPECT_EQ(plan[i].repeat, row.repeats[i]) << row.folders[i];
      // This check works only because in these rows " (" appears just in renamed paths; the name x
      // (2) (2).zip is itself a rename.
      EXPECT_EQ(plan[i].renamed, plan[i].archivePath.find(" (") != std::string::npos) << row.folders[i];
    }
  }
}

// Four list entries give three archives, because the repeated A/docs is archived only once. The
// closing message names each renamed folder with its new archive name.
TEST_F(Batch, SameNamedFoldersKeepEveryArchiveAndTheClosingMessageSaysWhichWereRenamed) {
  dir_.Write("src/A/docs/a.txt", "from A");
  dir_.Write("src/B/docs/b.txt", "from B");
  dir_.Write("src/C/Docs/c.txt", "from C");
  services_.folders = {Src("A/docs"), Src("B/docs"), Src("C/Docs"), Src("A/docs")};
  // The second run must write the same three names again rather than docs (4).zip; the count of
  // three files at the end confirms this.
  for (int run = 0; run < 2; ++run) {  // a repeat run writes the same names
    services_.messages.clear();
    core::RunAccount account = core::RunBatch(services_);
    ASSERT_EQ(account.folders.size(), 3u);
    EXPECT_EQ(account.folders[0].status, FolderStatus::kMade);
    EXPECT_EQ(account.folders[1].status, FolderStatus::kRenamed);
    EXPECT_EQ(account.folders[2].status, FolderStatus::kRenamed);
    EXPECT_EQ(ByName(ReadWithPython(out_ + "/docs.zip")).count("docs/a.txt"), 1u);
    EXPECT_EQ(ByName(ReadWithPython(out_ + "/docs (2).zip")).count("docs/b.txt"), 1u);
    EXPECT_EQ(ByName(ReadWithPython(out_ + "/Docs (3).zip")).count("Docs/c.txt"), 1u);
    EXPECT_EQ(services_.messages,
              (std::vector<std::string>{
                  "Done.\n" + Src("B/docs") +
                  " was archived as docs (2).zip: an earlier folder in the list has an archive of the same name.\n" +
                  Src("C/Docs") +
                  " was archived as Docs (3).zip: an earlier folder in the list has an archive of the same name."}));
  }
  // Progress still moves in four steps of 25 per run, one per list entry, repeat included, then
  // resets to 0.
  EXPECT_EQ(services_.progress, (std::vector<double>{25, 50, 75, 100, 0, 25, 50, 75, 100, 0}));
  std::vector<std::string> made;
  for (const auto& entry : stdfs::directory_iterator(out_)) made.push_back(Utf8(entry.path().filename()));
  EXPECT_EQ(made.size(), 3u);
}

TEST_F(Batch, OutputFolderIsTakenOnceWhenTheRunStarts) {
  dir_.Write("src/One/1.txt", "1");
  dir_.Write("src/Two/2.txt", "2");
  std::string elsewhere = Utf8(dir_.Folder("elsewhere"));
  services_.folders = {Src("One"), Src("Two")};
  int yields = 0;
  // Edits to the output folder during the run, down to an empty text.
  services_.onYield = [&] { services_.output = (++yields % 2 == 0) ? elsewhere + "/" : ""; };
  core::RunAccount account = core::RunBatch(services_);
  EXPECT_EQ(account.outputFolder, out_ + "/");
  EXPECT_TRUE(stdfs::exists(out_ + "/One.zip"));
  EXPECT_TRUE(stdfs::exists(out_ + "/Two.zip"));
  EXPECT_TRUE(stdfs::is_empty(elsewhere));
}

// Good is made cleanly, Gone does not exist, and Partial holds an unreadable entry beside ok.txt.
TEST_F(Batch, AccountHoldsEachFolderWithItsFiguresAndWarnings) {
  dir_.Write("src/Good/a.txt", std::string(1000, 'a'));
  dir_.Write("src/Good/Sub/b.txt", std::string(500, 'b'));
  dir_.Write("src/Partial/ok.txt", "ok");
  UnreadableFile unreadable(PathOf(Src("Partial/dangling")));
  services_.folders = {Src("Good"), Src("Gone"), Src("Partial")};
  core::RunAccount account = core::RunBatch(services_);
  ASSERT_EQ(account.folders.size(), 3u);
  const core::FolderOutcome& good = account.folders[0];
  EXPECT_EQ(good.status, FolderStatus::kMade);
  EXPECT_EQ(good.archivePath, Native(out_ + "/Good.zip"));
  // a.txt and Sub/b.txt are the two files; Sub is the one subfolder. bytesRead is 1000 + 500 =
  // 1500.
  EXPECT_EQ(good.files, 2u);
  EXPECT_EQ(good.folders, 1u);  // Good/Sub/
  EXPECT_EQ(good.bytesRead, 1500u);
  EXPECT_EQ(good.bytesWritten, stdfs::file_size(PathOf(good.archivePath)));
  const core::FolderOutcome& gone = account.folders[1];
  EXPECT_EQ(gone.status, FolderStatus::kFailed);
  EXPECT_NE(gone.error.find("nothing to archive"), std::string::npos) << gone.error;
  const core::FolderOutcome& partial = account.folders[2];
  EXPECT_EQ(partial.status, FolderStatus::kMadeWithWarnings);
  ASSERT_EQ(partial.leftOut.size(), 1u);
  EXPECT_EQ(partial.leftOut[0].path, Src("Partial/dangling"));
  // The user reads the warnings, not a line for every entry.
  ASSERT_EQ(services_.messages.size(), 3u);
  EXPECT_NE(services_.messages[1].find("warning: cannot read " + Src("Partial/dangling")), std::string::npos)
      << services_.messages[1];
  EXPECT_EQ(services_.messages[1].find("adding:"), std::string::npos) << services_.messages[1];
  EXPECT_EQ(partial.warnings, services_.messages[1]);
  EXPECT_EQ(services_.messages.back(), "Done.");
  core::RunTotals totals = core::Totals(account);
  // made counts both Good and Partial, so it includes folders made with warnings; the failed Gone
  // makes EveryFolderMade false.
  EXPECT_EQ(totals.made, 2u);
  EXPECT_EQ(totals.madeWithWarnings, 1u);
  EXPECT_EQ(totals.failed, 1u);
  EXPECT_FALSE(core::EveryFolderMade(account));
}

// Folder progress counts bytes within the current folder. The last call reports 7000 of 7000 for
// folder 2 of 2, not out of the run's 10000 bytes.
TEST_F(Batch, ProgressWithinAFolderComesInBytes) {
  dir_.Write("src/One/a.txt", std::string(3000, 'a'));
  dir_.Write("src/Two/b.txt", std::string(7000, 'b'));
  services_.folders = {Src("One"), Src("Two")};
  core::RunBatch(services_);
  ASSERT_FALSE(services_.folderProgress.empty());
  const auto& last = services_.folderProgress.back();
  EXPECT_EQ(last.position, 2);
  EXPECT_EQ(last.count, 2);
  EXPECT_EQ(last.folder, Src("Two"));
  EXPECT_EQ(last.bytesDone, 7000u);
  EXPECT_EQ(last.bytesTotal, 7000u);
  bool sawFirst = false;
  for (const auto& call : services_.folderProgress) {
    EXPECT_LE(call.bytesDone, call.bytesTotal);
    if (call.position == 1 && call.bytesDone == 3000) sawFirst = true;
  }
  EXPECT_TRUE(sawFirst);
}

TEST_F(Batch, AStoppedRunAccountsForEveryFolderAndEndsWithoutDone) {
  for (const char* name : {"A", "B", "C"}) dir_.Write(std::string("src/") + name + "/f.txt", name);
  services_.folders = {Src("A"), Src("B"), Src("C")};
  // A stop is requested at the first yield after an archive has been recorded, so A is finished
  // but B and C are not.
  services_.onYield = [&] {
    if (!services_.archives.empty()) fs::RequestStop();
  };
  core::RunAccount account = core::RunBatch(services_);
  EXPECT_TRUE(account.stopped);
  ASSERT_EQ(account.folders.size(), 3u);
  EXPECT_EQ(account.folders[0].status, FolderStatus::kMade);
  EXPECT_EQ(account.folders[1].status, FolderStatus::kStopped);
  EXPECT_EQ(account.folders[2].status, FolderStatus::kStopped);
  // A stopped run shows no messages, not even "Done.", yet still lists every folder in its
  // account.
  EXPECT_TRUE(services_.messages.empty());
  EXPECT_FALSE(stdfs::exists(out_ + "/C.zip"));
}

TEST_F(Batch, RunsThatDoNotReachTheFoldersSayWhy) {
  // With no folders the account says noFolders. With a missing output folder it says outputMissing
  // and lists no folders.
  core::RunAccount empty = core::RunBatch(services_);
  EXPECT_TRUE(empty.noFolders);
  services_.folders = {Src("A")};
  services_.output = dir_.str() + "/missing/";
  core::RunAccount missing = core::RunBatch(services_);
  EXPECT_TRUE(missing.outputMissing);
  EXPECT_TRUE(missing.folders.empty());
}

TEST_F(Batch, EngineRequestsReachTheEngineAndAnUnchangedArchiveIsSaidToBe) {
  core::SetEngineLibraryPath(RECORDING_ENGINE_PATH);
  dir_.Folder("src/Unchanged");
  dir_.Folder("src/Other");
  services_.folders = {Src("Unchanged"), Src("Other")};
  core::RunOptions options;
  // The core's engine flags must reach the recording engine as the matching ZP_RUN_ flags, through
  // the run record.
  options.engineFlags = core::kEngineNoVerify | core::kEngineSkipUnchanged;
  std::vector<std::string> started;
  // onFolderStart is called with 1-based positions out of the folder count, in list order.
  options.onFolderStart = [&](int64_t position, int64_t count, const std::string& folder) {
    started.push_back(std::to_string(position) + "/" + std::to_string(count) + " " + folder);
  };
  core::RunAccount account = core::RunBatch(services_, options);
  RecordedRun& run = RecordedByEngine();
  EXPECT_TRUE(run.throughRunRecord);
  EXPECT_EQ(run.flags, uint32_t{ZP_RUN_NO_VERIFY | ZP_RUN_SKIP_UNCHANGED});
  ASSERT_EQ(account.folders.size(), 2u);
  EXPECT_EQ(account.folders[0].status, FolderStatus::kUnchanged);
  EXPECT_EQ(account.folders[1].status, FolderStatus::kMade);
  EXPECT_EQ(started, (std::vector<std::string>{"1/2 " + Src("Unchanged"), "2/2 " + Src("Other")}));
}

}  // namespace
