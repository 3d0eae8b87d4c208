// The process's current folder, and the answer when the system cannot tell
// it: relative names must then stay relative, never be taken from the root.
#include <gtest/gtest.h>

#include <filesystem>

#include "pathrules.h"
#include "test_support.h"

namespace {

namespace stdfs = std::filesystem;

// Changes the current folder for one test and puts the old one back.
class InFolder {
 public:
  explicit InFolder(const stdfs::path& folder) : old_(stdfs::current_path()) { stdfs::current_path(folder); }
  ~InFolder() { stdfs::current_path(old_); }

 private:
  stdfs::path old_;
};

TEST(CurrentFolder, IsTheFolderTheProcessIsIn) {
  testing_support::TempDir dir;
  const stdfs::path inside = dir.Folder("Inside");
  InFolder in(inside);
  EXPECT_EQ(stdfs::canonical(testing_support::PathOf(pathrules::CurrentFolder())), stdfs::canonical(inside));
}

TEST(CurrentFolder, IsDotOnceTheFolderIsGone) {
  testing_support::TempDir dir;
  const stdfs::path gone = dir.Folder("Gone");
  InFolder in(gone);
  std::error_code ec;
  stdfs::remove(gone, ec);
  // Windows does not remove a folder some process is in.
  if (ec || stdfs::exists(gone)) GTEST_SKIP() << "the system keeps the current folder";
  EXPECT_EQ(pathrules::CurrentFolder(), ".");
}

}  // namespace
