// The engine binding: what a recording engine receives, the message sink's cut
// rules, the run record's figures, what happens when the engine cannot be
// reached, and two archives made at once on two threads.
#include "core/code_module.h"

#include <thread>

#include <gtest/gtest.h>

#include "core/cgzipfiles.h"
#include "engine_record.h"
#include "test_support.h"

namespace {

// Reads the recording engine's last-run record by loading the engine through the same loader, so a
// test can look at what the engine received after MakeZipFile returns.
RecordedRun& Recorded(const char* path = RECORDING_ENGINE_PATH) { return RecordedByEngine(path); }

class Binding : public ::testing::Test {
 protected:
  // Every test in this fixture runs against the recording engine, which stores its last run
  // instead of writing an archive.
  void SetUp() override { core::SetEngineLibraryPath(RECORDING_ENGINE_PATH); }
  // An empty path brings back the default engine location, which the last test in this file
  // checks, so a test here cannot leave the recording engine in place for later tests.
  void TearDown() override { core::SetEngineLibraryPath(""); }
};

TEST_F(Binding, DefaultSetSendsEveryWordZero) {
  core::CGZipFiles set;
  set.SetZipFileName("/out/A.zip");
  EXPECT_EQ(set.MakeZipFile(), 0);
  RecordedRun& run = Recorded();
  EXPECT_TRUE(run.callbacksSet);
  // Reads the options as 32-bit words so that any nonzero field fails and names its byte offset;
  // for example, i = 3 reports offset 12. The loop covers the first 27 words.
  const auto* words = reinterpret_cast<const int32_t*>(&run.options);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(words[i], 0) << "word at offset " << i * 4;
  EXPECT_EQ(run.options.level, 0);
  EXPECT_EQ(run.options.date, nullptr);
  EXPECT_FALSE(run.rootWasNull);
  // The default root holds no letters, so upper-casing it would not change it; the engine receives
  // it exactly as the set holds it.
  EXPECT_EQ(run.rootDirectory, "\\");
  EXPECT_EQ(run.archiveName, "/out/A.zip");
  // The placeholder counts for the set but names no file: it never reaches
  // the engine.
  EXPECT_EQ(run.count, 0);
  EXPECT_EQ(run.names, (std::vector<std::string>{}));
}

TEST_F(Binding, FlagsReachTheirWords) {
  core::CGZipFiles set;
  set.SetIgnorePath(true);
  set.SetRecurseFolders(true);
  set.SetUpdatingZip(true);
  // Stored and read back, but by design not passed on.
  set.SetEncrypted(true);
  set.MakeZipFile();
  const ZpOptions& o = Recorded().options;
  // Each true flag reaches the engine as 1 in its own word. Freshen was never set, so it stays 0.
  EXPECT_EQ(o.ignorePaths, 1);
  EXPECT_EQ(o.recurse, 1);
  EXPECT_EQ(o.update, 1);
  EXPECT_EQ(o.freshen, 0);
  EXPECT_EQ(o.encrypt, 0);
  // Hidden and system files go in only when the set asks for them.
  EXPECT_EQ(o.systemAndHidden, 0);
  set.SetIncludeSystemFiles(true);
  set.MakeZipFile();
  EXPECT_EQ(Recorded().options.systemAndHidden, 1);
}

TEST_F(Binding, RootDirectoryIsUpperCasedOnlyWhereCaseDoesNotMatter) {
  // On a case-insensitive system the whole path is upper-cased. Otherwise it passes through
  // unchanged, so the set's own root shows either form depending on the platform.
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
  // Long enough that a byte cap applies before the length does: 5000 bytes are offered, 4097 are
  // kept.
  std::string noNul(5000, 'm');
  const Row rows[] = {
      {std::string("abc\0", 4), 3, "abc"},
      {std::string("abcd\0fghij", 10), 10, "abcd"},
      {noNul, 5000, std::string(4097, 'm')},
      {"xyz", 0, ""},
  };
  // One row per cut rule. The length bounds the text ("abc" of 4 bytes), the first NUL ends it
  // early ("abcd" of 10), the cap keeps 4097 bytes, and a zero length adds nothing.
  for (const Row& row : rows) {
    core::CGZipFiles set;
    set.MakeZipFile();  // empties the message text
    // Called outside a run, the sink still adds to the message text that set.GetLastMessage reads.
    core::EnginePrint(row.bytes.data(), row.length);
    EXPECT_EQ(set.GetLastMessage(), row.added) << row.length;
  }
  core::CGZipFiles set;
  // Each "say:" name makes the recording engine print its text. The pieces are joined in call
  // order with no separator added, which gives "first second".
  set.AddFile("say:first ");
  set.AddFile("say:second");
  set.MakeZipFile();
  EXPECT_EQ(set.GetLastMessage(), "first second");
  core::CGZipFiles quiet;
  quiet.MakeZipFile();
  EXPECT_EQ(quiet.GetLastMessage(), "") << "every run starts with an empty message text";
}

// The engine's own return value comes back from MakeZipFile unchanged.
TEST_F(Binding, ResultOfTheEngineIsReturned) {
  core::CGZipFiles set;
  set.AddFile("return:6");
  EXPECT_EQ(set.MakeZipFile(), 6);
}

// The recording engine counts each of the two names as one file of 100 bytes. That gives files 2,
// bytesRead 200, bytesWritten 200 / 2 = 100, and progress reported as (0, 200) and then (200,
// 200).
TEST_F(Binding, RunRecordCarriesFlagsAndBringsBackFigures) {
  core::CGZipFiles set;
  set.AddFile("/x/A/*.*");
  set.AddFile("leftout:/x/A/secret.txt");
  core::EngineRun run;
  // The binding's flag constants must map onto the engine's ZP_RUN_ bits, which the check below
  // compares.
  run.flags = core::kEngineNoVerify | core::kEngineSkipUnchanged;
  std::vector<std::pair<uint64_t, uint64_t>> progress;
  run.onProgress = [&](uint64_t done, uint64_t total) { progress.emplace_back(done, total); };
  EXPECT_EQ(set.MakeZipFile(&run), 0);
  RecordedRun& recorded = Recorded();
  EXPECT_TRUE(recorded.throughRunRecord);
  EXPECT_EQ(recorded.flags, uint32_t{ZP_RUN_NO_VERIFY | ZP_RUN_SKIP_UNCHANGED});
  EXPECT_TRUE(run.figuresKnown);
  EXPECT_EQ(run.files, 2u);
  EXPECT_EQ(run.bytesRead, 2 * kRecordedBytesPerName);
  EXPECT_EQ(run.bytesWritten, kRecordedBytesPerName);
  EXPECT_EQ(run.leftOutCount, 1u);
  ASSERT_EQ(run.leftOut.size(), 1u);
  EXPECT_EQ(run.leftOut[0].path, "/x/A/secret.txt");
  EXPECT_EQ(run.leftOut[0].reason, "Permission denied");
  EXPECT_EQ(progress, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 200}, {200, 200}}));
}

// This test uses no fixture, so it sets the engine path itself and clears it at the end.
TEST(BindingOlderEngine, WithoutTheRunRecordArchivesAreMadeButRequestsAreRefused) {
  core::SetEngineLibraryPath(LEGACY_ENGINE_PATH);
  core::CGZipFiles set;
  set.AddFile("/x/A/*.*");
  core::EngineRun plain;
  // With no flags asked for, the older engine is run through its plain call, and no figures come
  // back.
  EXPECT_EQ(set.MakeZipFile(&plain), 0);
  EXPECT_FALSE(plain.figuresKnown);
  EXPECT_EQ(Recorded(LEGACY_ENGINE_PATH).runs, 1);
  // Asked to skip verification, an engine that cannot is not run at all.
  core::EngineRun asking;
  asking.flags = core::kEngineNoVerify;
  // A request the older engine cannot carry out is refused before any run. The run count stays at
  // 1, and the message names ZpArchiveEx as the missing call.
  EXPECT_EQ(set.MakeZipFile(&asking), core::kEngineUnavailable);
  EXPECT_NE(set.GetLastMessage().find("ZpArchiveEx"), std::string::npos) << set.GetLastMessage();
  EXPECT_EQ(Recorded(LEGACY_ENGINE_PATH).runs, 1);
  core::SetEngineLibraryPath("");
}

// Uses the real engine on two folders of 40 files each, with sizes 2000+i and 3000+i bytes, one
// folder per thread.
TEST(BindingThreads, TwoArchivesAtOnceKeepTheirOwnMessagesAndFigures) {
  testing_support::TempDir dir;
  for (int i = 0; i < 40; ++i) {
    dir.Write("Left/l" + std::to_string(i) + ".txt", std::string(2000 + i, 'l'));
    dir.Write("Right/r" + std::to_string(i) + ".txt", std::string(3000 + i, 'r'));
  }
  core::SetEngineLibraryPath(ZIP32_PATH);
  struct Side {
    std::string folder;
    // Starts at -2, so a side whose thread never stored a result still fails the check for 0.
    int32_t result = -2;
    std::string messages;
    core::EngineRun run;
  };
  Side sides[2];
  sides[0].folder = dir.str() + "/Left";
  sides[1].folder = dir.str() + "/Right";
  auto work = [&](Side& side) {
    // Several rounds, so the two threads' runs overlap whatever the timing.
    for (int round = 0; round < 5; ++round) {
      core::CGZipFiles set;
      set.SetZipFileName(side.folder + ".zip");
      set.AddFile(side.folder + "/*.*");
      side.run = core::EngineRun{};
      side.result = set.MakeZipFile(&side.run);
      side.messages = set.GetLastMessage();
      // Stops at the first failing round so that the failing round's messages are the ones kept.
      if (side.result != 0) return;
    }
  };
  std::thread left(work, std::ref(sides[0]));
  std::thread right(work, std::ref(sides[1]));
  left.join();
  right.join();
  core::SetEngineLibraryPath("");
  for (const Side& side : sides) {
    // The side's own folder name is the last path component, for example "Left". The other side's
    // name must never appear in this side's messages.
    const std::string own = side.folder.substr(side.folder.rfind('/') + 1);
    const std::string other = own == "Left" ? "Right/" : "Left/";
    EXPECT_EQ(side.result, 0) << side.messages;
    EXPECT_NE(side.messages.find("adding: " + own + "/"), std::string::npos) << side.messages;
    EXPECT_EQ(side.messages.find(other), std::string::npos) << "messages of the other run: " << side.messages;
    EXPECT_EQ(side.run.files, 40u);
    // Python reads each archive back and must find all 40 entries.
    auto entries = testing_support::ReadWithPython(side.folder + ".zip");
    EXPECT_EQ(entries.size(), 40u);
  }
}

TEST(BindingText, WarningLinesLeaveOutTheLinePerEntry) {
  // Lines beginning with "adding:" or "updating:" are dropped. Warning and error lines are kept in
  // order, each with its newline.
  EXPECT_EQ(core::WarningLines("adding: A/a.txt\nwarning: cannot read /x/A/b: Permission denied (left out)\n"
                               "updating: A/c.txt\nerror: disk full\n"),
            "warning: cannot read /x/A/b: Permission denied (left out)\nerror: disk full\n");
  // If every line is per-entry, the result is the empty string.
  EXPECT_EQ(core::WarningLines("adding: A/a.txt\n"), "");
}

TEST(BindingFailure, MissingLibraryIsAFailureThatSaysWhy) {
  // When the library cannot be loaded, the run fails and the message names the path that was
  // tried.
  core::SetEngineLibraryPath("/nonexistent/folder/libzip32.so");
  core::CGZipFiles set;
  EXPECT_NE(set.MakeZipFile(), 0);
  EXPECT_NE(set.GetLastMessage().find("/nonexistent/folder/libzip32.so"), std::string::npos) << set.GetLastMessage();
  // This library loads but lacks ZpInit, so the message names the missing call instead of the
  // path.
  core::SetEngineLibraryPath(EMPTY_ENGINE_PATH);
  EXPECT_NE(set.MakeZipFile(), 0);
  EXPECT_NE(set.GetLastMessage().find("ZpInit"), std::string::npos) << set.GetLastMessage();
  core::SetEngineLibraryPath("");
}

TEST(BindingFailure, RealEngineLivesInTheApplicationFolderByDefault) {
  std::string path = core::EngineLibraryPath();
  // Only the last component of the path is compared, split at either separator, so the check holds
  // for both path styles.
  EXPECT_EQ(path.substr(path.find_last_of("/\\") + 1), ENGINE_FILE_NAME);
}

}  // namespace
