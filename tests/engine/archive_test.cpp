// A fixture tree made into an archive and read back by the independent readers.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "zip32.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::ProgramNames;
using engine_test::Request;

class FixtureTree : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("x/Photos/a.txt", std::string(5000, 'a') + "end");
    dir_.Write("x/Photos/README", "no dot in this name\n");
    dir_.Write("x/Photos/Makefile", "all:\n\ttrue\n");
    dir_.Write("x/Photos/.hidden", "secret");
    dir_.Write("x/Photos/Trips/b.txt", "b");
    dir_.Write("x/Photos/Trips/Ünïcödé résumé.txt", "utf-8 name");
    dir_.Write("x/Photos/Trips/Deeper/c.bin", std::string("\x00\x01\x02", 3));
    dir_.Folder("x/Photos/Empty");
    dir_.Folder("x/Photos/.git/objects");
    auto tool = dir_.Write("x/Photos/run.sh", "#!/bin/sh\necho hi\n");
    chmod(tool.c_str(), 0755);
    symlink("a.txt", (dir_.path() / "x/Photos/link-to-a").c_str());
    out_ = dir_.Folder("out").string();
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
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Photos/Empty/", "Photos/Makefile", "Photos/README", "Photos/Trips/", "Photos/Trips/Deeper/",
                       "Photos/Trips/Deeper/c.bin", "Photos/Trips/b.txt", "Photos/Trips/Ünïcödé résumé.txt",
                       "Photos/a.txt", "Photos/link-to-a", "Photos/run.sh"}));

  for (auto& [name, e] : entries) {
    if (e.isFolder) {
      EXPECT_TRUE(S_ISDIR(e.mode)) << name;
      continue;
    }
    std::string source = dir_.str() + "/x/" + name;
    std::string content = ReadFile(source);
    EXPECT_EQ(e.size, content.size()) << name;
    EXPECT_EQ(e.crc, Crc32Of(content)) << name;
    struct stat st {};
    stat(source.c_str(), &st);
    EXPECT_LE(std::llabs(e.mtime - st.st_mtime), 2) << name;
    EXPECT_EQ(e.mode & 07777, st.st_mode & 07777) << name;
    EXPECT_EQ(e.utf8, name.find("Ü") != std::string::npos) << name;
    EXPECT_NE(e.extraHex.find("5554"), std::string::npos) << name << " has an extended timestamp";
  }
  EXPECT_EQ(entries["Photos/a.txt"].method, 8);   // shrinks: deflated
  EXPECT_EQ(entries["Photos/Trips/b.txt"].method, 0);  // one byte: stored
  EXPECT_EQ(entries["Photos/run.sh"].mode & 0777, 0755u);
}

TEST_F(FixtureTree, UnmatchedNameWarnsAndTheRunGoesOn) {
  std::string zip = out_ + "/Photos.zip";
  auto outcome = Archive(Request(zip, Names()));
  EXPECT_EQ(outcome.code, ZP_OK);
  EXPECT_NE(outcome.Text().find("warning: nothing matches querty"), std::string::npos) << outcome.Text();
  EXPECT_NE(outcome.Text().find("adding: Photos/a.txt (deflated"), std::string::npos) << outcome.Text();
}

TEST_F(FixtureTree, NothingMatchedWritesNoArchive) {
  std::string zip = out_ + "/Gone.zip";
  auto outcome = Archive(Request(zip, ProgramNames(dir_.str() + "/x/Gone", {})));
  EXPECT_EQ(outcome.code, ZP_ERR_NOTHING);
  EXPECT_FALSE(std::filesystem::exists(zip));
  EXPECT_TRUE(TempFilesIn(out_).empty());
}

TEST_F(FixtureTree, UnreadableFileIsNamedAndLeftOut) {
  symlink("nowhere", (dir_.path() / "x/Photos/dangling").c_str());
  std::string zip = out_ + "/Photos.zip";
  auto outcome = Archive(Request(zip, Names()));
  EXPECT_EQ(outcome.code, ZP_WARN_SKIPPED);
  EXPECT_NE(outcome.Text().find(Photos() + "/dangling"), std::string::npos) << outcome.Text();
  auto entries = ByName(ReadWithPython(zip));
  EXPECT_EQ(entries.count("Photos/dangling"), 0u);
  EXPECT_EQ(entries.count("Photos/a.txt"), 1u);
}

TEST_F(FixtureTree, ArchiveInsideTheListedFolderNeverHoldsItself) {
  std::string zip = Photos() + "/Photos.zip";
  ASSERT_EQ(Archive(Request(zip, Names())).code, ZP_OK);
  // Again, now with the older archive in the folder being archived.
  ASSERT_EQ(Archive(Request(zip, Names())).code, ZP_OK);
  for (const auto& e : ReadWithPython(zip)) {
    EXPECT_EQ(e.name.find(".zip"), std::string::npos) << e.name;
    EXPECT_EQ(e.name.find(".tmp"), std::string::npos) << e.name;
  }
  EXPECT_TRUE(TempFilesIn(Photos()).empty());
}

}  // namespace
