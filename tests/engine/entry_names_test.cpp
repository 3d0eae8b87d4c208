// Entry names whatever the bytes of the file names: a name that is not valid
// UTF-8 is stored as its bytes without the UTF-8 flag, so every reader opens
// the archive; a name no archive may hold is left out before anything is
// written and named with its reason, never blamed on the disk.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "zip32.h"
#include "zip_reader.h"
#include "zip_records.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::Outcome;
using engine_test::Request;

struct StoredEntry {
  std::string name;
  bool utf8Flag = false;
};

// The entries as our own reader reads them, every entry's data checked.
std::vector<StoredEntry> ReadWithOurReader(const std::string& archive) {
  zp::FileSource source;
  zp::ZipReader reader;
  std::string error;
  std::vector<StoredEntry> out;
  if (!source.Open(archive, error) || !reader.Open(source, error)) {
    ADD_FAILURE() << "our reader: " << error;
    return out;
  }
  for (size_t i = 0; i < reader.Entries().size(); ++i) {
    EXPECT_TRUE(reader.ReadEntry(i, [](const uint8_t*, size_t) { return true; }, error)) << error;
    const zp::ZipEntry& e = reader.Entries()[i];
    out.push_back(StoredEntry{e.name, (e.flags & zp::zip::kFlagUtf8) != 0});
  }
  return out;
}

TEST(EntryNames, InvalidUtf8IsStoredAsItsBytesWithoutTheFlag) {
  struct Row {
    std::string name;
    bool flagged;
  };
  const Row rows[] = {
      {"plain.txt", false},                       {"valid\xC3\xA4.txt", true},
      {"emoji\xF0\x9F\x98\x80.txt", true},        {"surr\xED\xA0\x80.txt", false},
      {"over\xC0\xAFlong.txt", false},            {"cut\xE2\x82.txt", false},
      {"past\xF4\x90\x80\x80.txt", false},        {"latin\xE9.txt", false},
      {"valid\xC3\xA4 then bad\xFF.txt", false},
  };
  TempDir dir;
  for (const Row& r : rows) dir.Write("D/" + r.name, r.name);
  dir.Folder(std::string("D/folder\xED\xB0\x80"));
  std::string zip = dir.str() + "/D.zip";
  Outcome outcome = Archive(Request(zip, {dir.str() + "/D/*.*"}));
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();

  std::vector<StoredEntry> stored = ReadWithOurReader(zip);
  ASSERT_EQ(stored.size(), std::size(rows) + 1);
  for (const Row& r : rows) {
    auto it = std::find_if(stored.begin(), stored.end(), [&](const StoredEntry& e) { return e.name == "D/" + r.name; });
    ASSERT_NE(it, stored.end()) << "the exact bytes of " << r.name;
    EXPECT_EQ(it->utf8Flag, r.flagged) << r.name;
  }
  std::vector<std::string> raw = RawNamesWithPython(zip);
  EXPECT_NE(std::find(raw.begin(), raw.end(), std::string("D/folder\xED\xB0\x80/")), raw.end());
  ExpectAllReadersAccept(zip);
}

bool Warned(const Outcome& o, const std::string& path, const std::string& reason) {
  for (const auto& [p, r] : o.warned)
    if (p == path && r.find(reason) != std::string::npos) return true;
  return false;
}

// A name that a Windows extractor would turn into a path outside its folder
// (or that no reader accepts) is left out with a warning naming it; the rest
// of the folder is archived and the run ends with the warning code, with the
// read-back check and without it.
TEST(EntryNames, NamesNoArchiveMayHoldAreLeftOutBeforeWriting) {
  TempDir dir;
  dir.Write("D/x\\..\\..\\evil.txt", "climbs out on Windows");
  dir.Write("D/..\\up.txt", "climbs out on Windows");
  dir.Write("D/sub\\..", "a last part of .. on Windows");
  dir.Write("D/back\\slash.txt", "harmless backslash");
  dir.Write("D/a..b\\..c.txt", "dots, but no .. part");
  dir.Write("D/ok.txt", "ok");
  for (bool verify : {true, false}) {
    std::string zip = dir.str() + "/D" + (verify ? "1" : "2") + ".zip";
    auto request = Request(zip, {dir.str() + "/D/*.*"});
    request.verify = verify;
    request.systemAndHidden = true;  // "..\up.txt" starts with a dot
    Outcome outcome = Archive(request);
    ASSERT_EQ(outcome.code, ZP_WARN_SKIPPED) << outcome.Text();
    EXPECT_EQ(outcome.leftOut, 3u);
    for (const char* name : {"x\\..\\..\\evil.txt", "..\\up.txt", "sub\\.."})
      EXPECT_TRUE(Warned(outcome, dir.str() + "/D/" + name, "between backslashes")) << name << outcome.Text();
    EXPECT_EQ(outcome.Text().find("error"), std::string::npos) << outcome.Text();
    std::vector<std::string> names;
    for (const StoredEntry& e : ReadWithOurReader(zip)) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"D/a..b\\..c.txt", "D/back\\slash.txt", "D/ok.txt"}));
    ExpectAllReadersAccept(zip);
  }
}

TEST(EntryNames, BareNamesThatAreADriveOrAbsoluteAreLeftOut) {
  TempDir dir;
  dir.Write("D/C:x.txt", "a drive for Windows");
  dir.Write("D/\\lead.txt", "absolute for Windows");
  dir.Write("D/fine.txt", "fine");
  auto request = Request(dir.str() + "/D.zip", {dir.str() + "/D/*.*"});
  request.ignorePaths = true;
  Outcome outcome = Archive(request);
  ASSERT_EQ(outcome.code, ZP_WARN_SKIPPED) << outcome.Text();
  EXPECT_TRUE(Warned(outcome, dir.str() + "/D/C:x.txt", "names a drive")) << outcome.Text();
  EXPECT_TRUE(Warned(outcome, dir.str() + "/D/\\lead.txt", "is absolute")) << outcome.Text();
  std::vector<StoredEntry> stored = ReadWithOurReader(dir.str() + "/D.zip");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "fine.txt");
}

// A listed folder whose own name is a drive: every entry would start with it,
// so every one is left out and named, and no archive is written; the run
// says so instead of blaming the disk.
TEST(EntryNames, FolderNamedLikeADriveIsNamedNotBlamedOnTheDisk) {
  TempDir dir;
  dir.Write("C:drive/a.txt", "a");
  std::string zip = dir.str() + "/C:drive.zip";
  Outcome outcome = Archive(Request(zip, {dir.str() + "/C:drive/*.*"}));
  EXPECT_EQ(outcome.leftOut, 1u);
  EXPECT_EQ(outcome.code, ZP_ERR_NOTHING) << outcome.Text();
  EXPECT_TRUE(Warned(outcome, dir.str() + "/C:drive/a.txt", "names a drive")) << outcome.Text();
  EXPECT_EQ(outcome.Text().find("cannot write"), std::string::npos) << outcome.Text();
  EXPECT_EQ(outcome.Text().find("check"), std::string::npos) << outcome.Text();
  EXPECT_FALSE(std::filesystem::exists(PathOf(zip)));
}

}  // namespace
