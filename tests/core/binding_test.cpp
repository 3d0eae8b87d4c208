// The engine binding: what a stand-in engine receives, the message sink's cut
// rules, and what happens when the engine cannot be reached.
#include "core/code_module.h"

#include <gtest/gtest.h>

#include "core/cgzipfiles.h"
#include "engine_record.h"
#include "test_support.h"

namespace {

RecordedRun& Recorded() { return RecordedByEngine(); }

class Binding : public ::testing::Test {
 protected:
  void SetUp() override { core::SetEngineLibraryPath(RECORDING_ENGINE_PATH); }
  void TearDown() override { core::SetEngineLibraryPath(""); }
};

TEST_F(Binding, DefaultSetSendsEveryWordZero) {
  core::CGZipFiles set;
  set.SetZipFileName("/out/A.zip");
  EXPECT_EQ(set.MakeZipFile(), 0);
  RecordedRun& run = Recorded();
  EXPECT_TRUE(run.callbacksSet);
  const auto* words = reinterpret_cast<const int32_t*>(&run.options);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(words[i], 0) << "word at offset " << i * 4;
  EXPECT_EQ(run.options.level, 0);
  EXPECT_EQ(run.options.date, nullptr);
  EXPECT_FALSE(run.rootWasNull);
  EXPECT_EQ(run.rootDirectory, "\\");
  EXPECT_EQ(run.archiveName, "/out/A.zip");
  EXPECT_EQ(run.count, 1);
  EXPECT_EQ(run.names, (std::vector<std::string>{"querty"}));
}

TEST_F(Binding, FlagsReachTheirWords) {
  core::CGZipFiles set;
  set.SetIgnorePath(true);
  set.SetRecurseFolders(true);
  set.SetUpdatingZip(true);
  // Stored and read back, but by design not passed on.
  set.SetEncrypted(true);
  set.SetIncludeSystemFiles(true);
  set.MakeZipFile();
  const ZpOptions& o = Recorded().options;
  EXPECT_EQ(o.ignorePaths, 1);
  EXPECT_EQ(o.recurse, 1);
  EXPECT_EQ(o.update, 1);
  EXPECT_EQ(o.freshen, 0);
  EXPECT_EQ(o.encrypt, 0);
  EXPECT_EQ(o.systemAndHidden, 0);
}

TEST_F(Binding, RootDirectoryIsUpperCasedOnlyWhereCaseDoesNotMatter) {
  EXPECT_EQ(core::RootDirectoryForEngine("c:\\temp", true), "C:\\TEMP");
  EXPECT_EQ(core::RootDirectoryForEngine("/home/Ann/src", false), "/home/Ann/src");
  core::CGZipFiles set;
  set.SetRootDirectory("/home/Ann/src");
  set.MakeZipFile();
  EXPECT_EQ(Recorded().rootDirectory, testing_support::NamesIgnoreLetterCase() ? "/HOME/ANN/SRC" : "/home/Ann/src");
}

TEST_F(Binding, MessageSinkCutRules) {
  struct Row {
    std::string bytes;
    int32_t length;
    std::string added;
  };
  std::string noNul(5000, 'm');
  const Row rows[] = {
      {std::string("abc\0", 4), 3, "abc"},
      {std::string("abcd\0fghij", 10), 10, "abcd"},
      {noNul, 5000, std::string(4097, 'm')},
      {"xyz", 0, ""},
  };
  for (const Row& row : rows) {
    core::CGZipFiles set;
    set.MakeZipFile();  // empties the message text
    core::EnginePrint(row.bytes.data(), row.length);
    EXPECT_EQ(set.GetLastMessage(), row.added) << row.length;
  }
  core::CGZipFiles set;
  set.AddFile("say:first ");
  set.AddFile("say:second");
  set.MakeZipFile();
  EXPECT_EQ(set.GetLastMessage(), "first second");
  core::CGZipFiles quiet;
  quiet.MakeZipFile();
  EXPECT_EQ(quiet.GetLastMessage(), "") << "every run starts with an empty message text";
}

TEST_F(Binding, ResultOfTheEngineIsReturned) {
  core::CGZipFiles set;
  set.AddFile("return:6");
  EXPECT_EQ(set.MakeZipFile(), 6);
}

TEST(BindingFailure, MissingLibraryIsAFailureThatSaysWhy) {
  core::SetEngineLibraryPath("/nonexistent/folder/libzip32.so");
  core::CGZipFiles set;
  EXPECT_NE(set.MakeZipFile(), 0);
  EXPECT_NE(set.GetLastMessage().find("/nonexistent/folder/libzip32.so"), std::string::npos) << set.GetLastMessage();
  core::SetEngineLibraryPath(EMPTY_ENGINE_PATH);
  EXPECT_NE(set.MakeZipFile(), 0);
  EXPECT_NE(set.GetLastMessage().find("ZpInit"), std::string::npos) << set.GetLastMessage();
  core::SetEngineLibraryPath("");
}

TEST(BindingFailure, RealEngineLivesInTheApplicationFolderByDefault) {
  std::string path = core::EngineLibraryPath();
  EXPECT_EQ(path.substr(path.find_last_of("/\\") + 1), ENGINE_FILE_NAME);
}

}  // namespace
