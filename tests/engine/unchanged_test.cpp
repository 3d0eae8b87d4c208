// Skip-unchanged: an archive that already lists exactly the entries a run
// would write is left as it is, without reading a source file; any
// difference, a damaged archive or a missing one gives a full run.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine_test_util.h"
#include "zip32.h"

namespace {

using namespace testing_support;
namespace stdfs = std::filesystem;

struct SkipOutcome {
  int code = -1;
  bool unchanged = false;
  uint64_t files = 0;
  uint64_t folders = 0;
  std::string text;
};

SkipOutcome SkipRun(const std::string& zip, const std::string& folder) {
  auto request = engine_test::Request(zip, {folder + "/*.*"});
  request.recurse = true;
  request.skipUnchanged = true;
  SkipOutcome run;
  zp::Reporter reporter([&](const std::string& m) {
    run.text += m;
    return true;
  });
  run.code = zp::RunArchive(request, reporter);
  run.unchanged = reporter.Account().unchanged;
  run.files = reporter.Account().files;
  run.folders = reporter.Account().folders;
  return run;
}

class SkipUnchanged : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("D/a.txt", "first version");
    dir_.Write("D/Sub/b.txt", "bee");
    dir_.Folder("D/Empty");
    folder_ = dir_.str() + "/D";
    zip_ = dir_.str() + "/D.zip";
    SkipOutcome first = SkipRun(zip_, folder_);  // no archive yet: a full run
    ASSERT_EQ(first.code, ZP_OK) << first.text;
    ASSERT_FALSE(first.unchanged);
  }
  // Gives a file new content of the same size and its old modification time.
  void ChangeContentOnly(const std::string& relative, const std::string& content) {
    stdfs::path path = dir_.path() / relative;
    auto time = stdfs::last_write_time(path);
    dir_.Write(relative, content);
    stdfs::last_write_time(path, time);
  }
  TempDir dir_;
  std::string folder_;
  std::string zip_;
};

TEST_F(SkipUnchanged, LeavesAnArchiveThatListsExactlyTheEntries) {
  std::string before = ReadFile(zip_);
  auto writeTime = stdfs::last_write_time(zip_);
  // Same size and time, other bytes: only a run that reads the file sees it.
  ChangeContentOnly("D/a.txt", "FIRST VERSION");
  SkipOutcome run = SkipRun(zip_, folder_);
  EXPECT_EQ(run.code, ZP_OK) << run.text;
  EXPECT_TRUE(run.unchanged) << run.text;
  EXPECT_NE(run.text.find("unchanged"), std::string::npos) << run.text;
  EXPECT_EQ(run.files, 2u);
  EXPECT_EQ(run.folders, 2u);  // D/Empty/, D/Sub/
  EXPECT_TRUE(ReadFile(zip_) == before) << "the archive was rewritten";
  EXPECT_EQ(stdfs::last_write_time(zip_), writeTime);
  EXPECT_EQ(ByName(ReadWithPython(zip_))["D/a.txt"].crc, Crc32Of("first version"));
}

TEST_F(SkipUnchanged, AnyDifferenceGivesAFullRun) {
  struct Case {
    const char* label;
    void (*change)(const TempDir& dir, const std::string& zip);
    const char* expectEntry;  // present after the run; empty: none to look for
  };
  const Case cases[] = {
      {"newer file", [](const TempDir& d, const std::string&) {
         auto p = d.path() / "D/a.txt";
         stdfs::last_write_time(p, stdfs::last_write_time(p) + std::chrono::seconds(1));
       }, "D/a.txt"},
      {"other size", [](const TempDir& d, const std::string&) { d.Write("D/a.txt", "second, longer version"); },
       "D/a.txt"},
      {"other mode", [](const TempDir& d, const std::string&) {
         stdfs::permissions(d.path() / "D/Sub/b.txt", stdfs::perms::owner_exec, stdfs::perm_options::add);
       }, "D/Sub/b.txt"},
      {"file added", [](const TempDir& d, const std::string&) { d.Write("D/Sub/c.txt", "sea"); }, "D/Sub/c.txt"},
      {"file removed", [](const TempDir& d, const std::string&) { stdfs::remove(d.path() / "D/Sub/c.txt"); }, ""},
      {"folder added", [](const TempDir& d, const std::string&) { d.Folder("D/Other"); }, "D/Other/"},
      {"archive damaged", [](const TempDir&, const std::string& zip) {
         stdfs::resize_file(zip, stdfs::file_size(zip) - 1);
       }, "D/a.txt"},
      {"archive of other bytes", [](const TempDir& d, const std::string&) {
         d.Write("D.zip", "not an archive at all");
       }, "D/a.txt"},
      {"archive missing", [](const TempDir&, const std::string& zip) { stdfs::remove(zip); }, "D/a.txt"},
  };
  for (const Case& c : cases) {
    c.change(dir_, zip_);
    SkipOutcome run = SkipRun(zip_, folder_);
    EXPECT_EQ(run.code, ZP_OK) << c.label << ": " << run.text;
    EXPECT_FALSE(run.unchanged) << c.label;
    ExpectAllReadersAccept(zip_);
    if (c.expectEntry[0] != '\0') {
      EXPECT_EQ(ByName(ReadWithPython(zip_)).count(c.expectEntry), 1u) << c.label;
    }
    // The run just made is what an unchanged folder gets compared with next.
    EXPECT_TRUE(SkipRun(zip_, folder_).unchanged) << c.label;
  }
}

TEST_F(SkipUnchanged, ThroughTheRunRecord) {
  ZpOptions options{};
  options.recurse = 1;
  options.rootDirectory = "/";
  ZpSetOptions(&options);
  ZpInit(nullptr);
  std::string pattern = folder_ + "/*.*";
  char* names[] = {pattern.data()};
  ZpRunRecord run{};
  run.size = sizeof run;
  run.version = ZP_RUN_RECORD_VERSION;
  run.flags = ZP_RUN_SKIP_UNCHANGED;
  EXPECT_EQ(ZpArchiveEx(1, zip_.data(), names, &run), ZP_OK);
  EXPECT_EQ(run.unchanged, 1u);
  EXPECT_EQ(run.files, 2u);
  EXPECT_EQ(run.bytesRead, 0u);

  dir_.Write("D/a.txt", "changed");
  run.flags = ZP_RUN_SKIP_UNCHANGED | ZP_RUN_NO_VERIFY;
  EXPECT_EQ(ZpArchiveEx(1, zip_.data(), names, &run), ZP_OK);
  EXPECT_EQ(run.unchanged, 0u);
  EXPECT_EQ(run.bytesRead, 7u + 3u);
}

}  // namespace
