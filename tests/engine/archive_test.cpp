// A fixture tree made into an archive and read back by the independent readers.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "zip32.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::ProgramNames;
using engine_test::Request;

// The tree mixes a hidden file, a hidden .git folder, an empty folder, a non-ASCII name, binary
// bytes and names without a dot; the expected names below show the hidden ones left out.
class FixtureTree : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("x/Photos/a.txt", std::string(5000, 'a') + "end");
    dir_.Write("x/Photos/README", "no dot in this name\n");
    dir_.Write("x/Photos/Makefile", "all:\n\ttrue\n");
    MakeHidden(dir_.Write("x/Photos/.hidden", "secret"));
    dir_.Write("x/Photos/Trips/b.txt", "b");
    dir_.Write("x/Photos/Trips/Ünïcödé résumé.txt", "utf-8 name");
    dir_.Write("x/Photos/Trips/Deeper/c.bin", std::string("\x00\x01\x02", 3));
    dir_.Write("x/Photos/run.sh", "#!/bin/sh\necho hi\n");
    dir_.Folder("x/Photos/Empty");
    dir_.Folder("x/Photos/.git/objects");
    MakeHidden(dir_.path() / "x/Photos/.git");
    // Archives go to out_, outside the tree, so they never land among the files being archived.
    out_ = Utf8(dir_.Folder("out"));
  }

  std::string Photos() const { return dir_.str() + "/x/Photos"; }
  std::vector<std::string> Names() const {
    return ProgramNames(Photos(), {"Trips/Deeper", "Empty", "Trips"});
  }

  TempDir dir_;
  std::string out_;
};

TEST_F(FixtureTree, NamesContentAndMetadataRoundTrip) {
  std::string zip = out_ + "/Photos.zip";
  auto outcome = Archive(Request(zip, Names()));
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  ExpectAllReadersAccept(zip);

  auto entries = ByName(ReadWithPython(zip));
  std::vector<std::string> names;
  for (auto& [name, e] : entries) names.push_back(name);
  // Folder entries end in "/", Photos itself has no entry, and .hidden and .git are absent.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Photos/Empty/", "Photos/Makefile", "Photos/README", "Photos/Trips/", "Photos/Trips/Deeper/",
                       "Photos/Trips/Deeper/c.bin", "Photos/Trips/b.txt", "Photos/Trips/Ünïcödé résumé.txt",
                       "Photos/a.txt", "Photos/run.sh"}));

  for (auto& [name, e] : entries) {
    if (e.isFolder) continue;
    // Entry names start with Photos/, which lies under x/ in the temp folder.
    std::string source = dir_.str() + "/x/" + name;
    std::string content = ReadFile(source);
    EXPECT_EQ(e.size, content.size()) << name;
    EXPECT_EQ(e.crc, Crc32Of(content)) << name;
    // DOS times step by two seconds, so up to 2 seconds off is accepted.
    EXPECT_LE(std::llabs(e.mtime - ModificationTime(PathOf(source))), 2) << name;
    // Only the name with non-ASCII letters should carry the UTF-8 flag.
    EXPECT_EQ(e.utf8, name.find("Ü") != std::string::npos) << name;
    // The extra field id 0x5455 is stored little-endian, so its bytes read 5554 in the hex dump.
    EXPECT_NE(e.extraHex.find("5554"), std::string::npos) << name << " has an extended timestamp";
  }
  EXPECT_EQ(entries["Photos/a.txt"].method, 8);   // shrinks: deflated
  EXPECT_EQ(entries["Photos/Trips/b.txt"].method, 0);  // one byte: stored
}

TEST_F(FixtureTree, PermissionBitsAndLinkTargetsRoundTrip) {
  // The two reasons are concatenated; an empty result means both modes and links are available.
  if (std::string why = WhyNoPosixModes() + WhyNoLinks(); !why.empty()) GTEST_SKIP() << why;
  SetMode(dir_.path() / "x/Photos/run.sh", 0755);
  MakeLink("a.txt", dir_.path() / "x/Photos/link-to-a");
  std::string zip = out_ + "/Photos.zip";
  auto outcome = Archive(Request(zip, Names()));
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  auto entries = ByName(ReadWithPython(zip));
  for (auto& [name, e] : entries) {
    if (e.isFolder) {
      EXPECT_TRUE(IsFolderMode(e.mode)) << name;
      continue;
    }
    // Compares permission bits plus setuid, setgid and sticky; the file-type bits are left out.
    EXPECT_EQ(e.mode & 07777, ModeOf(dir_.path() / "x" / PathOf(name)) & 07777) << name;
  }
  EXPECT_EQ(entries["Photos/run.sh"].mode & 0777, 0755u);
  // The link is made after SetUp, and its entry must carry a.txt's CRC rather than that of the
  // link text.
  ASSERT_EQ(entries.count("Photos/link-to-a"), 1u) << "a link is archived as its target's content";
  EXPECT_EQ(entries["Photos/link-to-a"].crc, entries["Photos/a.txt"].crc);
}

// DOS times are the wall-clock time of the system's time zone at the file's
// moment, summer time included, as the file manager shows them; the reader
// turns them back with the same zone.
TEST(DosTimes, WallClockTimeOfTheSystemZoneInWinterAndSummer) {
  const char* zone = std::getenv("TZ");
  // Other zones would give other wall-clock times, so the test only runs under TZ=Europe/Berlin.
  if (zone == nullptr || std::string(zone) != "Europe/Berlin")
    GTEST_SKIP() << "the expected times are Berlin's; the tests run with TZ=Europe/Berlin";
  TempDir dir;
  const int64_t winter = 1610712000;  // 2021-01-15 12:00:00 UTC, 13:00 in Berlin
  const int64_t summer = 1626350400;  // 2021-07-15 12:00:00 UTC, 14:00 in Berlin
  SetModificationTime(dir.Write("D/winter.txt", "w"), winter);
  SetModificationTime(dir.Write("D/summer.txt", "s"), summer);
  std::string zip = dir.str() + "/D.zip";
  ASSERT_EQ(Archive(Request(zip, {dir.str() + "/D/*.*"})).code, ZP_OK);
  auto entries = ByName(ReadWithPython(zip));
  // Both moments are whole even seconds, so the two-second DOS step cannot round them; Berlin is
  // one hour ahead in winter and two in summer, so a fixed offset would miss one of them.
  EXPECT_EQ(entries["D/winter.txt"].mtime, winter);
  EXPECT_EQ(entries["D/summer.txt"].mtime, summer);
}

TEST_F(FixtureTree, UnmatchedNameWarnsAndTheRunGoesOn) {
  std::string zip = out_ + "/Photos.zip";
  auto outcome = Archive(Request(zip, Names()));
  EXPECT_EQ(outcome.code, ZP_OK);
  // The warning for querty is expected though the test passes only Names(), so that list must keep
  // a name that matches nothing.
  EXPECT_NE(outcome.Text().find("warning: nothing matches querty"), std::string::npos) << outcome.Text();
  EXPECT_NE(outcome.Text().find("adding: Photos/a.txt (deflated"), std::string::npos) << outcome.Text();
}

TEST_F(FixtureTree, NothingMatchedWritesNoArchive) {
  std::string zip = out_ + "/Gone.zip";
  // A folder that does not exist and no subfolders leave nothing to add.
  auto outcome = Archive(Request(zip, ProgramNames(dir_.str() + "/x/Gone", {})));
  EXPECT_EQ(outcome.code, ZP_ERR_NOTHING);
  EXPECT_FALSE(std::filesystem::exists(zip));
  // Neither the archive nor a leftover temp file may remain in out_.
  EXPECT_TRUE(TempFilesIn(out_).empty());
}

TEST_F(FixtureTree, UnreadableFileIsNamedAndLeftOut) {
  // The unreadable file sits inside Photos, so the walk meets it; the run goes on, ends in
  // ZP_WARN_SKIPPED and names the file by its native path.
  UnreadableFile unreadable(dir_.path() / "x/Photos/dangling");
  std::string zip = out_ + "/Photos.zip";
  auto outcome = Archive(Request(zip, Names()));
  EXPECT_EQ(outcome.code, ZP_WARN_SKIPPED);
  EXPECT_NE(outcome.Text().find(Native(Photos() + "/dangling")), std::string::npos) << outcome.Text();
  auto entries = ByName(ReadWithPython(zip));
  EXPECT_EQ(entries.count("Photos/dangling"), 0u);
  EXPECT_EQ(entries.count("Photos/a.txt"), 1u);
}

TEST_F(FixtureTree, ArchiveInsideTheListedFolderNeverHoldsItself) {
  std::string zip = Photos() + "/Photos.zip";
  ASSERT_EQ(Archive(Request(zip, Names())).code, ZP_OK);
  // Again, now with the older archive in the folder being archived.
  ASSERT_EQ(Archive(Request(zip, Names())).code, ZP_OK);
  // Neither the older archive nor the temp file the run writes into may appear as an entry, on
  // either run.
  for (const auto& e : ReadWithPython(zip)) {
    EXPECT_EQ(e.name.find(".zip"), std::string::npos) << e.name;
    EXPECT_EQ(e.name.find(".tmp"), std::string::npos) << e.name;
  }
  EXPECT_TRUE(TempFilesIn(Photos()).empty());
}

}  // namespace
