// orlanvey-cli as a script sees it: exact standard output, standard error
// and exit status; archives read back by the independent readers.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "test_support.h"

extern char** environ;

namespace {

using namespace testing_support;

CommandResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), CLI_PATH);
  return Run(args);
}

class CliRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("src/Photos/a.txt", "a");
    dir_.Write("src/Photos/Trips/b.txt", "b");
    dir_.Write("src/Notes/n.txt", "n");
    out_ = dir_.Folder("out").string();
  }
  TempDir dir_;
  std::string out_;
};

TEST_F(CliRun, WritesOneArchivePerFolderAndNamesEachOnStandardOutput) {
  auto r = Cli({"-o", out_, dir_.str() + "/src/Photos", dir_.str() + "/src/Notes/", dir_.str() + "/src/Photos"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, out_ + "/Photos.zip\n" + out_ + "/Notes.zip\n");
  EXPECT_EQ(r.err, "Done.\n");
  ExpectAllReadersAccept(out_ + "/Photos.zip");
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Notes.zip")).count("Notes/n.txt"), 1u);
}

TEST_F(CliRun, SkipUnchangedLeavesTheArchiveAndNoVerifyStillMakesOne) {
  ASSERT_EQ(Cli({"--no-verify", "-o", out_, dir_.str() + "/src/Photos"}).exitCode, 0);
  ExpectAllReadersAccept(out_ + "/Photos.zip");
  // A file of the same size and time but other bytes: only a run that reads
  // it would change the archive.
  auto path = dir_.path() / "src/Photos/a.txt";
  auto time = std::filesystem::last_write_time(path);
  dir_.Write("src/Photos/a.txt", "A");
  std::filesystem::last_write_time(path, time);
  auto r = Cli({"--skip-unchanged", "-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Photos.zip"))["Photos/a.txt"].crc, Crc32Of("a"));
  ASSERT_EQ(Cli({"-o", out_, dir_.str() + "/src/Photos"}).exitCode, 0);
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Photos.zip"))["Photos/a.txt"].crc, Crc32Of("A"));
}

TEST_F(CliRun, SubfoldersAndSamplesKeepTheArgumentOrder) {
  auto r = Cli({"--output", out_ + "/", "--subfolders-of", dir_.str() + "/src", "--samples"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, out_ + "/Trips.zip\n" + out_ + "/Notes.zip\n" + out_ + "/Photos.zip\n" + out_ + "/1.zip\n" +
                       out_ + "/2.zip\n" + out_ + "/3.zip\n");
  for (const char* sample : {"1", "2", "3"}) EXPECT_TRUE(SevenZipAccepts(out_ + "/" + sample + ".zip"));
}

TEST_F(CliRun, FailingFolderGivesStatusOneAndTheOthersAreStillMade) {
  dir_.Write("out/Gone.zip", "older archive");
  auto r = Cli({"-o", out_, dir_.str() + "/src/Gone", dir_.str() + "/src/Notes"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, out_ + "/Notes.zip\n");
  EXPECT_NE(r.err.find("error: nothing to archive\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - 6), "Done.\n");
  EXPECT_EQ(ReadFile(out_ + "/Gone.zip"), "older archive");
}

TEST_F(CliRun, UsageErrors) {
  struct Row {
    std::vector<std::string> args;
    std::string err;
  };
  const Row rows[] = {
      {{}, "orlanvey-cli: no output folder (-o OUTPUT)\nTry 'orlanvey-cli --help'.\n"},
      {{"-o"}, "orlanvey-cli: -o needs a folder\nTry 'orlanvey-cli --help'.\n"},
      {{"-o", "/tmp"}, "orlanvey-cli: no folders to archive\nTry 'orlanvey-cli --help'.\n"},
      {{"-o", "/tmp", "--frobnicate", "x"}, "orlanvey-cli: unknown option --frobnicate\nTry 'orlanvey-cli --help'.\n"},
      {{"-o", "/tmp", "--subfolders-of"}, "orlanvey-cli: --subfolders-of needs a folder\nTry 'orlanvey-cli --help'.\n"},
  };
  for (const Row& row : rows) {
    auto r = Cli(row.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, row.err);
  }
  auto missing = Cli({"-o", dir_.str() + "/nowhere", dir_.str() + "/src/Notes"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "orlanvey-cli: " + dir_.str() + "/nowhere: The folder does not exist.\n");
}

TEST_F(CliRun, HelpAndVersion) {
  auto help = Cli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: orlanvey-cli -o OUTPUT", 0), 0u) << help.out;
  auto version = Cli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("orlanvey-cli ", 0), 0u);
}

TEST_F(CliRun, InterruptStopsCleanlyAndKeepsOlderArchives) {
  // A folder that takes a while: enough text that the run is still going when
  // the interrupt arrives right after the first archive is reported.
  std::string text;
  for (int i = 0; text.size() < (48u << 20); ++i) text += "row " + std::to_string(i * 2654435761u) + " of the slow folder\n";
  for (int i = 0; i < 6; ++i) dir_.Write("src/Slow/part" + std::to_string(i) + ".txt", text);
  dir_.Write("out/Slow.zip", "older archive");

  int outPipe[2];
  ASSERT_EQ(pipe(outPipe), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  std::vector<std::string> args{CLI_PATH, "-o", out_, dir_.str() + "/src/Notes", dir_.str() + "/src/Slow"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, CLI_PATH, &actions, nullptr, argv.data(), environ), 0);
  close(outPipe[1]);
  char c;
  std::string firstLine;
  while (read(outPipe[0], &c, 1) == 1 && c != '\n') firstLine += c;
  EXPECT_EQ(firstLine, out_ + "/Notes.zip");
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  close(outPipe[0]);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_EQ(ReadFile(out_ + "/Slow.zip"), "older archive");
  EXPECT_TRUE(TempFilesIn(out_).empty());
}

}  // namespace
