// Skip-unchanged: an archive that already lists exactly the entries a run
// would write is left as it is, without reading a source file; any
// difference, a damaged archive or a missing one gives a full run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine_test_util.h"
#include "plan.h"
#include "unchanged.h"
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

SkipOutcome SkipRun(const std::string& zip, const std::string& folder, bool checkData = false) {
  auto request = engine_test::Request(zip, {folder + "/*.*"});
  request.recurse = true;
  request.skipUnchanged = true;
  request.checkUnchanged = checkData;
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
    engine_test::WaitForTheFileClockToPass(folder_);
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
      // Same name, size and time to the second, other bytes: the file's own
      // status-change time tells.
      {"same size and time, other bytes", [](const TempDir& d, const std::string&) {
         stdfs::path p = d.path() / "D/a.txt";
         auto time = stdfs::last_write_time(p);
         std::string content = ReadFile(p);
         for (char& ch : content) ch = static_cast<char>(ch ^ 0x20);
         d.Write("D/a.txt", content);
         stdfs::last_write_time(p, time);
       }, "D/a.txt"},
      {"replaced by a link of the same size and time", [](const TempDir& d, const std::string&) {
         stdfs::path p = d.path() / "D/Sub/b.txt";
         auto time = stdfs::last_write_time(p);
         d.Write("elsewhere/b.txt", "BEE");
         stdfs::last_write_time(d.path() / "elsewhere/b.txt", time);
         stdfs::remove(p);
         MakeLink("../../elsewhere/b.txt", p);
       }, "D/Sub/b.txt"},
  };
  for (const Case& c : cases) {
    c.change(dir_, zip_);
    engine_test::WaitForTheFileClockToPass(folder_);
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

// The bytes of a central directory that carry what skip-unchanged compares:
// record signatures, raw sizes, name and extra lengths, the host system,
// modes, names and the extended timestamps.
std::set<size_t> ComparedBytes(const std::string& zip, size_t at) {
  auto u8 = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(zip[i])); };
  auto le16 = [&](size_t i) { return u8(i) | u8(i + 1) << 8; };
  std::set<size_t> compared;
  auto add = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) compared.insert(i);
  };
  while (le16(at) == 0x4b50 && le16(at + 2) == 0x0201) {
    size_t name = le16(at + 28), extra = le16(at + 30), comment = le16(at + 32);
    add(at, 4);                // signature
    add(at + 5, 1);            // host system
    add(at + 24, 8);           // raw size, name and extra lengths
    add(at + 38, 4);           // external attributes
    add(at + 46, name);
    for (size_t e = at + 46 + name; e + 4 <= at + 46 + name + extra; e += 4 + le16(e + 2))
      if (le16(e) == 0x5455) add(e, 4 + le16(e + 2));
    at += 46 + name + extra + comment;
  }
  return compared;
}

// A file rewritten right after its archive was made, in the same second and
// at the same size, with its time set back: the archive holds the old bytes,
// and the run must not call it unchanged.
TEST_F(SkipUnchanged, FileChangedInTheSecondItWasArchivedIsAChange) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    ChangeContentOnly("D/a.txt", attempt % 2 == 0 ? "FIRST VERSION" : "first version");
    SkipOutcome run = SkipRun(zip_, folder_);
    EXPECT_FALSE(run.unchanged) << run.text;
    EXPECT_EQ(ByName(ReadWithPython(zip_))["D/a.txt"].crc, Crc32Of(ReadFile(dir_.path() / "D/a.txt")));
  }
}

// Damage inside an entry's data leaves the directory as it was: the plain
// skip compares the directory only, and the data check finds it.
TEST_F(SkipUnchanged, DataCheckFindsDamageTheDirectoryDoesNotShow) {
  ASSERT_TRUE(SkipRun(zip_, folder_, true).unchanged);
  std::string bytes = ReadFile(zip_);
  size_t at = bytes.find("first version");
  ASSERT_NE(at, std::string::npos);
  {
    std::ofstream out(PathOf(zip_), std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.put('F');
  }
  EXPECT_TRUE(SkipRun(zip_, folder_).unchanged) << "the plain skip reads no entry data";
  SkipOutcome checked = SkipRun(zip_, folder_, true);
  EXPECT_EQ(checked.code, ZP_OK) << checked.text;
  EXPECT_FALSE(checked.unchanged) << checked.text;
  ExpectAllReadersAccept(zip_);
  EXPECT_EQ(ByName(ReadWithPython(zip_))["D/a.txt"].crc, Crc32Of("first version"));
}

TEST_F(SkipUnchanged, AHostileDirectoryNeverPassesForTheFolder) {
  // Every byte of the central directory and the end record changed in turn,
  // and the archive cut short at every length there: the reader stays within
  // the file (the sanitizers watch), and a changed name, size, time or mode
  // never passes for the folder's entries.
  auto request = engine_test::Request(zip_, {folder_ + "/*.*"});
  request.recurse = true;
  zp::Reporter quiet([](const std::string&) { return true; });
  zp::Plan plan;
  ASSERT_TRUE(zp::BuildPlan(request, {}, quiet, plan));
  const std::string good = ReadFile(zip_);
  std::string difference;
  ASSERT_TRUE(zp::ArchiveHoldsExactly(zip_, plan, false, quiet, difference)) << difference;
  // The end record (no comment) gives where the directory starts.
  size_t end = good.size() - 22;
  size_t directory = 0;
  for (int i = 3; i >= 0; --i) directory = directory << 8 | static_cast<uint8_t>(good[end + 16 + i]);
  const std::set<size_t> compared = ComparedBytes(good, directory);
  ASSERT_GT(compared.size(), 100u);
  std::string damaged = dir_.str() + "/damaged.zip";
  for (size_t at = directory; at < good.size(); ++at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
    dir_.Write("damaged.zip", bytes);
    bool same = zp::ArchiveHoldsExactly(damaged, plan, false, quiet, difference);
    if (compared.count(at) != 0) {
      EXPECT_FALSE(same) << "byte " << at - directory << " of the directory changed";
    }
    dir_.Write("damaged.zip", good.substr(0, at));
    EXPECT_FALSE(zp::ArchiveHoldsExactly(damaged, plan, false, quiet, difference)) << "cut at " << at;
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
