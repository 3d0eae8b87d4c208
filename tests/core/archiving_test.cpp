// Per-folder archiving and the batch run, on fixture trees with the real
// engine, and with the stand-in engine where the names matter.
#include "core/archiving.h"

#include <gtest/gtest.h>

#include "core/code_module.h"
#include "engine_record.h"
#include "recording_services.h"
#include "test_support.h"

namespace {

using namespace testing_support;

// Each test gets a fresh TempDir holding Data/Photos with a.txt and Trips/b.txt, plus an empty
// Zips folder for the archives.
class Archiving : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real engine is loaded first; tests that need the recording engine switch to it after
    // SetUp. TearDown clears the path again so no later test inherits this choice.
    core::SetEngineLibraryPath(ZIP32_PATH);
    dir_.Write("Data/Photos/a.txt", "a");
    dir_.Write("Data/Photos/Trips/b.txt", "b");
    out_ = Utf8(dir_.Folder("Zips"));
    // The output folder ends in a separator here; one test below drops it on purpose.
    services_.output = out_ + "/";
  }
  void TearDown() override { core::SetEngineLibraryPath(""); }
  std::string Photos() const { return dir_.str() + "/Data/Photos"; }

  TempDir dir_;
  std::string out_;
  RecordingServices services_;
};

// Each folder goes to the engine as its own native "*.*" name, with update and recurse both 0. The
// core lists the subfolders itself instead of leaving recursion to the engine.
TEST_F(Archiving, FolderAndSubfoldersGoToTheEngineInOrder) {
  core::SetEngineLibraryPath(RECORDING_ENGINE_PATH);
  core::ZipFolder(Photos(), services_);
  RecordedRun& run = RecordedByEngine();
  EXPECT_EQ(run.names, (std::vector<std::string>{Native(Photos() + "/*.*"), Native(Photos() + "/Trips/*.*")}));
  EXPECT_EQ(run.archiveName, Native(out_ + "/Photos.zip"));
  EXPECT_EQ(run.options.update, 0);
  EXPECT_EQ(run.options.recurse, 0);
}

TEST_F(Archiving, OneFolderBecomesOneArchiveWithoutAMessage) {
  core::ZipFolder(Photos(), services_);
  EXPECT_TRUE(services_.messages.empty());
  EXPECT_TRUE(services_.reports.empty());
  EXPECT_EQ(services_.archives, (std::vector<std::string>{Native(out_ + "/Photos.zip")}));
  // Every available zip reader must accept the archive, not only Python's.
  ExpectAllReadersAccept(out_ + "/Photos.zip");
  auto entries = ByName(ReadWithPython(out_ + "/Photos.zip"));
  // The three entries are a.txt, Trips/b.txt and one entry for Trips. The 150-subfolder test shows
  // that each subfolder gets an entry and the top folder does not.
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries.count("Photos/Trips/b.txt"), 1u);
}

// Both folders map to Photos.zip. With update 0 the second run replaces the first archive instead
// of adding to it, so only the second folder's single file remains.
TEST_F(Archiving, SameNameUnderTwoParentsLaterReplacesEarlier) {
  dir_.Write("Other/Photos/only-here.txt", "second");
  core::ZipFolder(Photos(), services_);
  core::ZipFolder(dir_.str() + "/Other/Photos", services_);
  auto entries = ByName(ReadWithPython(out_ + "/Photos.zip"));
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.count("Photos/only-here.txt"), 1u);
}

// A folder that does not exist yields the engine's message and no recorded archive, and the older
// Gone.zip keeps its bytes.
TEST_F(Archiving, MissingFolderKeepsTheOlderArchiveAndShowsTheEngineMessage) {
  dir_.Write("Zips/Gone.zip", "older archive");
  core::ZipFolder(dir_.str() + "/Data/Gone", services_);
  EXPECT_TRUE(services_.reports.empty());
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_NE(services_.messages[0].find("nothing to archive"), std::string::npos) << services_.messages[0];
  EXPECT_EQ(ReadFile(out_ + "/Gone.zip"), "older archive");
  EXPECT_TRUE(services_.archives.empty());
}

TEST_F(Archiving, SubfoldersDifferingOnlyInLetterCaseAreBothArchived) {
  // On a file system that ignores letter case, A and a cannot both exist, so there is nothing to
  // test.
  if (NamesIgnoreLetterCase()) GTEST_SKIP() << "on Windows X/A and X/a name one folder";
  dir_.Write("Data/X/A/upper.txt", "A");
  dir_.Write("Data/X/a/lower.txt", "a");
  core::ZipFolder(dir_.str() + "/Data/X", services_);
  EXPECT_TRUE(services_.reports.empty()) << services_.reports[0];
  EXPECT_TRUE(services_.messages.empty());
  auto entries = ByName(ReadWithPython(out_ + "/X.zip"));
  EXPECT_EQ(entries.count("X/A/upper.txt"), 1u);
  EXPECT_EQ(entries.count("X/a/lower.txt"), 1u);
}

TEST_F(Archiving, HundredFiftySubfoldersMakeOneArchive) {
  for (int i = 0; i < 150; ++i) dir_.Folder("Data/Many/Sub" + std::to_string(i));
  core::ZipFolder(dir_.str() + "/Data/Many", services_);
  EXPECT_TRUE(services_.reports.empty());
  EXPECT_TRUE(services_.messages.empty());
  EXPECT_EQ(ReadWithPython(out_ + "/Many.zip").size(), 150u);
}

// Without the separator the archive must still go inside Zips. It must not become a sibling file
// named ZipsPhotos.zip, as plain string joining would produce.
TEST_F(Archiving, OutputFolderWithoutFinalSeparatorStillMeansThatFolder) {
  services_.output = out_;
  core::ZipFolder(Photos(), services_);
  EXPECT_TRUE(std::filesystem::exists(out_ + "/Photos.zip"));
  EXPECT_FALSE(std::filesystem::exists(out_ + "Photos.zip"));
}

// The empty list is checked before the output folder: that folder does not exist, yet the only
// message is "No folders added.", framed by the two pointer events.
TEST_F(Archiving, EmptyListShowsOnlyNoFoldersAdded) {
  services_.output = dir_.str() + "/does-not-exist/";
  core::RunBatch(services_);
  EXPECT_EQ(services_.events, (std::vector<std::string>{"pointer 11", "message No folders added.", "pointer 0"}));
}

// A missing output folder stops the run before any folder is archived.
TEST_F(Archiving, MissingOutputFolderIsRefused) {
  services_.folders = {Photos()};
  services_.output = dir_.str() + "/does-not-exist/";
  core::RunBatch(services_);
  EXPECT_EQ(services_.events,
            (std::vector<std::string>{"pointer 11", "message The folder does not exist.", "pointer 0"}));
}

TEST_F(Archiving, FourFoldersMoveTheBarAndEndWithDone) {
  for (const char* name : {"A", "B", "C", "D"}) dir_.Write(std::string("Data/") + name + "/f.txt", name);
  for (const char* name : {"A", "B", "C", "D"}) services_.folders.push_back(dir_.str() + "/Data/" + name);
  core::RunBatch(services_);
  // Each of the four folders moves the bar by 100/4 = 25. The trailing 0 resets the bar after the
  // last folder.
  EXPECT_EQ(services_.progress, (std::vector<double>{25, 50, 75, 100, 0}));
  EXPECT_EQ(services_.events.front(), "pointer 11");
  EXPECT_EQ(services_.events.back(), "pointer 0");
  EXPECT_EQ(services_.messages, (std::vector<std::string>{"Done."}));
  EXPECT_EQ(services_.archives.size(), 4u);
}

// The failing first folder's message comes before "Done.", and the run still archives Photos.
TEST_F(Archiving, FailingFolderDoesNotStopTheRun) {
  services_.folders = {dir_.str() + "/Data/Gone", Photos()};
  core::RunBatch(services_);
  ASSERT_EQ(services_.messages.size(), 2u);
  EXPECT_EQ(services_.messages[1], "Done.");
  EXPECT_EQ(services_.archives, (std::vector<std::string>{Native(out_ + "/Photos.zip")}));
}

}  // namespace
