#include "fs/file_helpers.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#endif

#include "fs/path_text.h"
#include "fs/utf8_path.h"

#include "test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::Utf8;
namespace stdfs = std::filesystem;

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

// A first run saves where a standard user may write: the home folder on
// Linux, the Documents folder on Windows (not the system drive's root).
TEST(FileHelpers, DefaultOutputFolderIsTheUsersOwn) {
  std::string folder = fs::DefaultOutputFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), fs::kNativeSeparator);
  EXPECT_TRUE(fs::IsFolder(folder)) << folder;
#ifdef _WIN32
  EXPECT_NE(folder, "C:\\");
  wchar_t* documents = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents)));
  EXPECT_EQ(stdfs::path(folder), stdfs::path(documents) / "");
  CoTaskMemFree(documents);
#else
  EXPECT_EQ(folder, fs::EnsureFinalSeparator(fs::HomeFolder()));
#endif
}

TEST(WallClock, IsoTextWithEveryKindOfOffset) {
  struct Row {
    fs::WallClock clock;
    const char* text;
  };
  const Row rows[] = {
      {{2024, 7, 1, 14, 0, 0, 120}, "2024-07-01T14:00:00+02:00"},
      {{2024, 1, 1, 5, 5, 12, 0}, "2024-01-01T05:05:12+00:00"},
      {{2024, 3, 9, 23, 59, 59, -210}, "2024-03-09T23:59:59-03:30"},
      {{1999, 12, 31, 0, 0, 1, 345}, "1999-12-31T00:00:01+05:45"},
      {{2024, 6, 1, 12, 0, 0, -600}, "2024-06-01T12:00:00-10:00"},
  };
  for (const Row& r : rows) EXPECT_EQ(fs::IsoText(r.clock), r.text);
}

// The tests run with TZ=Europe/Berlin: one hour ahead of UTC in winter, two
// in summer.  On Windows the system's zone follows it (Wine takes the zone
// from the host).
TEST(WallClock, SystemZoneWithSummerTime) {
  struct Row {
    int64_t when;
    const char* text;
  };
  const Row rows[] = {
      {1719835200, "2024-07-01T14:00:00+02:00"},  // 12:00 UTC in summer
      {1704110400, "2024-01-01T13:00:00+01:00"},  // 12:00 UTC in winter
  };
  for (const Row& r : rows) EXPECT_EQ(fs::IsoText(fs::LocalWallClock(r.when)), r.text);
}

// An archive takes the folder's real name, whatever letter case or 8.3 short
// name was typed.
TEST(FileHelpers, NameAsStoredGivesTheRealName) {
  TempDir dir;
  dir.Write("Photos of 2024/Trip/a.txt", "x");
  const std::string real = dir.str() + "/Photos of 2024/Trip";
#ifdef _WIN32
  const std::string typed = dir.str() + "\\PHOTOS OF 2024\\trip";
  EXPECT_EQ(fs::NameAsStored(typed), fs::ToNativeSeparators(real));
  EXPECT_EQ(fs::NameAsStored(typed + "\\"), fs::ToNativeSeparators(real) + "\\");
  wchar_t shortName[MAX_PATH];
  DWORD n = GetShortPathNameW(fs::PathFromUtf8(real).c_str(), shortName, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::string shortText = Utf8(stdfs::path(shortName));
  EXPECT_NE(shortText, fs::ToNativeSeparators(real)) << "no short name to look up";
  EXPECT_EQ(fs::NameAsStored(shortText), fs::ToNativeSeparators(real)) << shortText;
  // Nothing to look up: as typed.
  for (const std::string& asTyped : {dir.str() + "\\missing\\x", dir.str() + "\\P*", std::string("relative\\x")})
    EXPECT_EQ(fs::NameAsStored(asTyped), asTyped);
#else
  EXPECT_EQ(fs::NameAsStored(real), real);
  EXPECT_EQ(fs::NameAsStored(dir.str() + "/PHOTOS OF 2024"), dir.str() + "/PHOTOS OF 2024");
#endif
}

}  // namespace
