#include "fs/file_helpers.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::Utf8;

TEST(FileHelpers, FileExistsForFilesAndFoldersOnly) {
  TempDir dir;
  dir.Write("a.txt", "x");
  EXPECT_TRUE(fs::FileExists(dir.str() + "/a.txt"));
  EXPECT_TRUE(fs::FileExists(dir.str()));
  EXPECT_FALSE(fs::FileExists(dir.str() + "/missing.txt"));
  EXPECT_FALSE(fs::FileExists(dir.str() + "/no-folder/a.txt"));
  EXPECT_FALSE(fs::FileExists(""));
}

TEST(FileHelpers, IsFolderWithAndWithoutFinalSeparator) {
  TempDir dir;
  dir.Write("a.txt", "x");
  EXPECT_TRUE(fs::IsFolder(dir.str()));
  EXPECT_TRUE(fs::IsFolder(dir.str() + "/"));
  EXPECT_FALSE(fs::IsFolder(dir.str() + "/a.txt"));
  EXPECT_FALSE(fs::IsFolder(dir.str() + "/missing/"));
  EXPECT_FALSE(fs::IsFolder(""));
}

TEST(FileHelpers, DeleteFilesRemovesFilesAndNeverFolders) {
  TempDir dir;
  auto file = dir.Write("a.txt", "x");
  fs::DeleteFiles(dir.str() + "/missing.txt");  // nothing happens, nothing raised
  fs::DeleteFiles(Utf8(file));
  EXPECT_FALSE(std::filesystem::exists(file));
  auto folder = dir.Folder("kept");
  fs::DeleteFiles(Utf8(folder));
  EXPECT_TRUE(std::filesystem::exists(folder));
}

TEST(FileHelpers, ApplicationFolderHoldsTheRunningProgram) {
  std::string folder = fs::ApplicationFolder();
  EXPECT_TRUE(std::filesystem::exists(testing_support::RunningProgram()));
  EXPECT_EQ(Utf8(testing_support::RunningProgram().parent_path()), folder);
}

}  // namespace
