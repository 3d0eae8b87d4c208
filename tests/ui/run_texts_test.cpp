// The texts and values the window derives from a run: the progress bar's
// value and text, the time left, the closing summary, and the message that
// names what could not be added.
#include <gtest/gtest.h>

#include "test_support.h"
#include "ui/closing_message.h"
#include "ui/incoming_folders.h"
#include "ui/run_progress.h"

namespace {

using core::FolderStatus;

// Every case fits the value min(100, (position + min(done / total, 1)) / count × 100), with the
// fraction taken as 0 when total is 0. For example, {1, 3, 1, 2} gives (1 + 0.5) / 3 × 100.
TEST(RunBarValue, KeepsEachFolderStartAndMovesThroughItsShareByBytes) {
  struct Case {
    int64_t position, count;
    uint64_t done, total;
    double value;
  } cases[] = {
      {1, 4, 0, 100, 25},    {2, 4, 0, 100, 50},  {3, 4, 0, 100, 75},      {4, 4, 0, 100, 100},
      {1, 4, 50, 100, 37.5}, {3, 4, 100, 100, 100}, {4, 4, 60, 100, 100},  // the last folder starts full
      {1, 1, 10, 100, 100},  {2, 4, 7, 0, 50},       // nothing to read: stays at the start
      {2, 4, 300, 100, 75},  // more read than announced (a file grew): no further than the next start
      {1, 3, 1, 2, 100.0 / 3 + 100.0 / 6},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ui::RunBarValue(c.position, c.count, c.done, c.total), c.value)
        << c.position << " of " << c.count << ", " << c.done << " of " << c.total;
}

TEST(RunBarText, NamesTheFolderItsPlaceAndTheTimeLeft) {
  EXPECT_EQ(ui::RunBarText("Photos", 2, 4, std::nullopt), "Photos (2 of 4)");
  EXPECT_EQ(ui::RunBarText("Photos", 2, 4, 72.0), "Photos (2 of 4), 1:12 left");
  struct Case {
    double seconds;
    const char* text;
  } durations[] = {{0, "0:00"}, {0.2, "0:01"}, {59, "0:59"}, {60, "1:00"}, {72, "1:12"}, {3599.5, "1:00:00"},
                   {3723, "1:02:03"}, {-4, "0:00"}};
  for (const auto& d : durations) EXPECT_EQ(ui::DurationText(d.seconds), d.text) << d.seconds;
}

// Update takes the folder, a time in milliseconds, bytes done and bytes total. The folder's first
// report is the baseline. At 4000 ms, 400 bytes in 4 s gives 100 bytes a second, and (1000 − 400)
// / 100 = 6 s left. No estimate comes back when too soon or when done.
TEST(TimeLeftEstimate, WaitsForAMeasurementThenFollowsTheFolderRate) {
  ui::TimeLeftEstimate estimate;
  EXPECT_FALSE(estimate.Update(1, 0, 0, 1000));
  EXPECT_FALSE(estimate.Update(1, 1000, 100, 1000));  // too soon to say
  auto left = estimate.Update(1, 4000, 400, 1000);   // 100 bytes a second, 600 to go
  ASSERT_TRUE(left);
  EXPECT_DOUBLE_EQ(*left, 6.0);
  EXPECT_FALSE(estimate.Update(1, 5000, 1000, 1000));  // done
  // The next folder measures afresh, from its own first report.
  EXPECT_FALSE(estimate.Update(2, 6000, 0, 500));
  EXPECT_FALSE(estimate.Update(2, 7000, 10, 500));
  // From the folder-2 baseline at 6000 ms: 250 bytes in 10 s is 25 bytes a second, and (500 − 250)
  // / 25 = 10 s left.
  left = estimate.Update(2, 16000, 250, 500);  // 25 bytes a second, 250 to go
  ASSERT_TRUE(left);
  EXPECT_DOUBLE_EQ(*left, 10.0);
}

// Builds an account from statuses alone. renamed is set only for kRenamed, just as the closing
// text expects.
core::RunAccount AccountOf(std::initializer_list<FolderStatus> statuses) {
  core::RunAccount account;
  for (FolderStatus status : statuses) {
    core::FolderOutcome outcome;
    outcome.status = status;
    outcome.renamed = status == FolderStatus::kRenamed;
    account.folders.push_back(outcome);
  }
  return account;
}

// In the mixed case, kMade, kMadeWithWarnings and kRenamed all count as made: 3 archives.
TEST(ClosingMessage, CountsWhatTheRunMade) {
  struct Case {
    core::RunAccount account;
    const char* summary;
  } cases[] = {
      {AccountOf({}), "0 archives made, 0 unchanged, 0 renamed, 0 failed."},
      {AccountOf({FolderStatus::kMade}), "1 archive made, 0 unchanged, 0 renamed, 0 failed."},
      {AccountOf({FolderStatus::kMade, FolderStatus::kMadeWithWarnings, FolderStatus::kRenamed,
                  FolderStatus::kUnchanged, FolderStatus::kUnchanged, FolderStatus::kFailed}),
       "3 archives made (1 with files left out), 2 unchanged, 1 renamed, 1 failed."},
      {AccountOf({FolderStatus::kFailed, FolderStatus::kFailed}), "0 archives made, 0 unchanged, 0 renamed, 2 failed."},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::RunSummary(c.account), c.summary);
}

// The closing message names the folders that need a look: those made with
// files left out and those not made, each under its own heading.
TEST(ClosingMessage, NamesRenamedArchivesAndTheFoldersToLookAt) {
  // The renamed note shows only the file name of archivePath. The folders are listed in account
  // order, not sorted: /a/Photos comes before /a/Music.
  core::RunAccount account = AccountOf({FolderStatus::kRenamed, FolderStatus::kMadeWithWarnings,
                                        FolderStatus::kMadeWithWarnings, FolderStatus::kFailed, FolderStatus::kMade});
  const char* folders[] = {"/b/docs", "/a/Photos", "/a/Music", "/a/Empty", "/a/docs"};
  for (size_t i = 0; i < account.folders.size(); ++i) account.folders[i].folder = folders[i];
  account.folders[0].archivePath = "/out/docs (2).zip";
  EXPECT_EQ(ui::ClosingMessageText(account),
            testing_support::Native("Done.\n/b/docs was archived as docs (2).zip: an earlier folder in the list has an archive "
                       "of the same name.\n\n4 archives made (2 with files left out), 0 unchanged, 1 renamed, "
                       "1 failed.\n\nFiles were left out of the archives of 2 folders:\n/a/Photos\n/a/Music\n\n"
                       "No archive was made for 1 folder:\n/a/Empty"));
  EXPECT_EQ(ui::ClosingMessageText(AccountOf({FolderStatus::kMade})),
            "Done.\n\n1 archive made, 0 unchanged, 0 renamed, 0 failed.");
}

// After Stop: what was made, the folder the stop caught (and whether its
// older archive is still there), and the folders never begun.
TEST(StopAccount, SaysWhatWasDoneAndWhatWasNot) {
  // Whether the older archive was kept is read from disk. Photos.zip exists and None.zip does not,
  // which chooses between the two texts.
  testing_support::TempDir dir;
  std::string older = dir.Write("Photos.zip", "older").string();
  auto stoppedAt = [&](const std::string& archive) {
    core::RunAccount account = AccountOf({FolderStatus::kMade, FolderStatus::kMade, FolderStatus::kStopped,
                                          FolderStatus::kStopped, FolderStatus::kStopped, FolderStatus::kStopped});
    account.folders[2].begun = true;
    account.folders[2].archivePath = archive;
    return account;
  };
  EXPECT_EQ(ui::StopAccountText(stoppedAt(older)),
            "Stopped. 2 archives made, 1 stopped (its older archive kept), 3 not started.");
  EXPECT_EQ(ui::StopAccountText(stoppedAt(dir.str() + "/None.zip")),
            "Stopped. 2 archives made, 1 stopped (nothing written), 3 not started.");
  // The stopped folder was never begun, so it counts as not started. Totals of zero other than
  // "made" are left out of the text.
  core::RunAccount betweenFolders = AccountOf({FolderStatus::kMade, FolderStatus::kFailed, FolderStatus::kStopped});
  betweenFolders.folders[1].folder = "/a/Empty";
  EXPECT_EQ(ui::StopAccountText(betweenFolders),
            testing_support::Native("Stopped. 1 archive made, 1 failed, 1 not started.\n\nNo archive was made for 1 folder:\n"
                       "/a/Empty"));
}

TEST(ClosingMessage, SaysWhatWasLeftOutByRuleAndWhatChangedWhileRead) {
  // Rule counts are totalled by reason: two hidden and one excluded.
  core::RunAccount account = AccountOf({FolderStatus::kMade, FolderStatus::kMadeWithWarnings});
  account.folders[0].leftOutByRule = {{"/a/.env", "hidden"}, {"/a/.git", "hidden"}, {"/a/x.tmp", "excluded"}};
  account.folders[1].changedWhileRead = 1;
  account.folders[1].leftOut = {{"/b/log.txt", "grew while it was read"}};
  EXPECT_EQ(ui::RunSummary(account),
            "2 archives made (1 with files that changed while read), 0 unchanged, 0 renamed, 0 failed. "
            "2 hidden files left out, 1 excluded.");
}

// Paths are split into existing folders (kept in the order given), missing paths and plain files.
// RefusalText is empty when every path is a folder.
TEST(IncomingFolders, SortsPathsAndNamesWhatWasNotAdded) {
  testing_support::TempDir dir;
  std::string a = dir.Folder("A").string(), b = dir.Folder("B").string();
  std::string file = dir.Write("notes.txt", "n").string();
  std::string gone = dir.str() + "/Gone";
  ui::IncomingFolders sorted = ui::SortIncoming({file, b, gone, a});
  EXPECT_EQ(sorted.folders, std::vector<std::string>({b, a}));
  EXPECT_EQ(sorted.missing, std::vector<std::string>({gone}));
  EXPECT_EQ(sorted.notFolders, std::vector<std::string>({file}));
  EXPECT_EQ(ui::RefusalText(sorted), "This folder does not exist and was not added:\n" + gone +
                                         "\n\nOnly folders can be added. This is not a folder:\n" + file);
  EXPECT_EQ(ui::RefusalText(ui::SortIncoming({a, b})), "");
}

}  // namespace
