// The zip file set's edge cases, with the stand-in engine behind it.
#include "core/cgzipfiles.h"

#include <gtest/gtest.h>

#include "core/app_error.h"
#include "core/code_module.h"
#include "engine_record.h"
#include "test_support.h"

namespace {

using core::AppError;
using core::CGZipFiles;

// The names the recording engine received in the set's last MakeZipFile call.
std::vector<std::string> EngineNames() {
  return RecordedByEngine().names;
}

// Fails the test if the action throws nothing. An AppError must match on number, source and text.
// Any other exception type passes straight through and fails the test.
void ExpectError(const std::function<void()>& action, int32_t number, const std::string& source,
                 const std::string& description) {
  try {
    action();
    ADD_FAILURE() << "no error for " << description;
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number(), number);
    EXPECT_EQ(e.Source(), source);
    EXPECT_EQ(std::string(e.what()), description);
  }
}

class ZipFileSet : public ::testing::Test {
 protected:
  void SetUp() override { core::SetEngineLibraryPath(RECORDING_ENGINE_PATH); }
  void TearDown() override { core::SetEngineLibraryPath(""); }
};

TEST_F(ZipFileSet, NewSetDefaults) {
  CGZipFiles set;
  EXPECT_EQ(set.ZipFileCount(), 0);
  EXPECT_EQ(set.ZipFileName(), "");
  EXPECT_EQ(set.RootDirectory(), "\\");
  EXPECT_FALSE(set.RecurseFolders());
  EXPECT_FALSE(set.Encrypted());
  EXPECT_FALSE(set.IncludeSystemFiles());
  EXPECT_FALSE(set.UpdatingZip());
  EXPECT_FALSE(set.IgnorePath());
  set.SetIgnorePath(true);
  EXPECT_TRUE(set.IgnorePath());
}

TEST_F(ZipFileSet, NamesCompareAsTheFileSystemDoes) {
  CGZipFiles set;
  set.AddFile("/x/A/*.*");
  // The cast turns the unsigned hex literal into the negative int32_t that Number() returns.
  ExpectError([&] { set.AddFile("/x/A/*.*"); }, static_cast<int32_t>(0x800407D1), "CGZip::AddFile",
              "File is already in Zip List");
  // The rejected duplicate leaves the count as it was.
  EXPECT_EQ(set.ZipFileCount(), 1);
  // On Linux X/A and X/a are two folders, each with files of its own; on
  // Windows they are one.
  const bool oneFolder = testing_support::NamesIgnoreLetterCase();
  if (oneFolder) {
    ExpectError([&] { set.AddFile("/x/a/*.*"); }, static_cast<int32_t>(0x800407D1), "CGZip::AddFile",
                "File is already in Zip List");
  } else {
    // Where letter case matters, this is a distinct name and is accepted.
    set.AddFile("/x/a/*.*");
  }
  EXPECT_EQ(set.ZipFileCount(), oneFolder ? 1 : 2);
  // The placeholder is already held by every new set, so adding it is a duplicate.
  ExpectError([&] { set.AddFile("querty"); }, static_cast<int32_t>(0x800407D1), "CGZip::AddFile",
              "File is already in Zip List");
  // Removing a name the set does not hold throws, and the count does not change.
  ExpectError([&] { set.RemoveFile("never added"); }, static_cast<int32_t>(0x800407D2), "CGZip::RemoveFile",
              "File is not in Zip List");
  EXPECT_EQ(set.ZipFileCount(), oneFolder ? 1 : 2);
}

TEST_F(ZipFileSet, PlaceholderCountsAndIsLookedUpButNeverReachesTheEngine) {
  CGZipFiles set;
  // A new set already holds the placeholder, yet the set reports ZipFileCount 0.
  EXPECT_EQ(set.Names(), (std::vector<std::string>{"querty"}));
  set.AddFile("/x/A/*.*");
  set.MakeZipFile();
  // The engine receives only the user's name; the placeholder is never passed on.
  EXPECT_EQ(EngineNames(), (std::vector<std::string>{"/x/A/*.*"}));
  set.RemoveFile("querty");
  // With one user name left after the placeholder is removed, the count reads 0.
  EXPECT_EQ(set.ZipFileCount(), 0);
  // Once removed, the name is the user's own like any other and goes through.
  set.AddFile("querty");
  set.AddFile("/x/B/*.*");
  set.MakeZipFile();
  // Names reach the engine in the order they were added, with the re-added "querty" kept in its
  // place.
  EXPECT_EQ(EngineNames(), (std::vector<std::string>{"/x/A/*.*", "querty", "/x/B/*.*"}));
}

TEST_F(ZipFileSet, AnyNumberOfNamesReachesTheEngine) {
  CGZipFiles set;
  // 150 distinct names; the first and last checks show that the order survives as well as the
  // count.
  for (int i = 0; i < 150; ++i) set.AddFile("/x/Sub" + std::to_string(i) + "/*.*");
  set.MakeZipFile();
  std::vector<std::string> names = EngineNames();
  ASSERT_EQ(names.size(), 150u);
  EXPECT_EQ(names.front(), "/x/Sub0/*.*");
  EXPECT_EQ(names.back(), "/x/Sub149/*.*");
}

}  // namespace
