// The whole run's standing: the folders' bytes summed beside the run, the
// share done and the time left from the rate since the run's start.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/run_estimate.h"
#include "test_support.h"

namespace {

TEST(FolderBytes, CountsRegularFilesAtEveryDepthButNotHiddenOnesOrLinks) {
  testing_support::TempDir dir;
  dir.Write("F/a", std::string(100, 'a'));
  dir.Write("F/Sub/Deeper/b", std::string(20, 'b'));
  dir.Write("F/.hidden", std::string(1000, 'h'));
  dir.Write("F/.cache/c", std::string(1000, 'c'));
  if (testing_support::WhyNoLinks().empty()) testing_support::MakeLink(dir.str() + "/F/Sub", dir.path() / "F/link");
  std::atomic<bool> cancel{false};
  EXPECT_EQ(core::FolderBytes(dir.str() + "/F", cancel), 120u);
  EXPECT_EQ(core::FolderBytes(dir.str() + "/Gone", cancel), 0u);
  cancel = true;
  EXPECT_EQ(core::FolderBytes(dir.str() + "/F", cancel), 0u);  // given up at once
}

TEST(RunEstimate, SharesAndTimeLeftOfTheWholeRun) {
  core::RunEstimate estimate;
  EXPECT_FALSE(estimate.Update(1, 0, 0, 100));  // sizes not known: nothing to say
  estimate.SetSizes({100, 300, 0, 600}, 1000);
  auto standing = estimate.Update(1, 1500, 50, 100);
  ASSERT_TRUE(standing);
  EXPECT_EQ(standing->bytesDone, 50u);
  EXPECT_EQ(standing->bytesTotal, 1000u);
  EXPECT_DOUBLE_EQ(standing->fraction, 0.05);
  EXPECT_FALSE(standing->secondsLeft);  // half a second is too soon to measure a rate
  // Folder 2 half done at 5 s: 250 bytes in 4 s, 750 to go.
  standing = estimate.Update(2, 5000, 7, 14);
  ASSERT_TRUE(standing && standing->secondsLeft);
  EXPECT_EQ(standing->bytesDone, 250u);
  EXPECT_DOUBLE_EQ(*standing->secondsLeft, 12.0);
  // The engine's own count for a folder may differ from the summed size:
  // only its share is taken.
  standing = estimate.Update(4, 9000, 3000, 3000);
  ASSERT_TRUE(standing && standing->secondsLeft);
  EXPECT_EQ(standing->bytesDone, 1000u);
  EXPECT_DOUBLE_EQ(*standing->secondsLeft, 0.0);
  EXPECT_FALSE(estimate.Update(5, 9000, 0, 0));  // beyond the list
}

TEST(RunEstimate, SumsTheListedFoldersInTheBackgroundCountingARepeatOnce) {
  testing_support::TempDir dir;
  dir.Write("A/a", std::string(10, 'a'));
  dir.Write("B/b", std::string(30, 'b'));
  core::RunEstimate estimate;
  estimate.Start({dir.str() + "/A", dir.str() + "/B", dir.str() + "/A"}, 0);
  while (!estimate.SizesKnown()) std::this_thread::yield();
  auto standing = estimate.Update(3, 100, 0, 0);
  ASSERT_TRUE(standing);
  EXPECT_EQ(standing->bytesTotal, 40u);
  EXPECT_EQ(standing->bytesDone, 40u);
  estimate.Stop();
  EXPECT_FALSE(estimate.SizesKnown());
}

}  // namespace
