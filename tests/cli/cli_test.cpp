// orlanvey-cli as a script sees it: exact standard output, standard error
// and exit status; archives read back by the independent readers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "test_support.h"

extern char** environ;

namespace {

using namespace testing_support;

CommandResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), CLI_PATH);
  return Run(args);
}

// The last line of a text that ends in a line break.
std::string LastLine(const std::string& text) {
  std::string body = text.substr(0, text.empty() ? 0 : text.size() - 1);
  return body.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
}

// Runs the CLI with standard output on `stdoutFd` (closed in the parent
// before the child writes) and standard error captured.
CommandResult CliWithStandardOutput(std::vector<std::string> args, int stdoutFd) {
  args.insert(args.begin(), CLI_PATH);
  char errName[] = "/tmp/orlanvey-err-XXXXXX";
  int errFd = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  CommandResult result;
  pid_t pid;
  if (posix_spawn(&pid, CLI_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    close(stdoutFd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.err = ReadFile(errName);
  close(errFd);
  unlink(errName);
  return result;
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
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "Done.\n");
  EXPECT_TRUE(std::regex_match(r.err.substr(6), std::regex("orlanvey-cli: 2 made, 0 unchanged, 0 renamed, 0 failed; "
                                                           "3 B read, [0-9]+ B written in [0-9.]+ s\n")))
      << r.err;
  ExpectAllReadersAccept(out_ + "/Photos.zip");
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Notes.zip")).count("Notes/n.txt"), 1u);
}

TEST_F(CliRun, SubfoldersAndSamplesKeepTheArgumentOrder) {
  auto r = Cli({"--output", out_ + "/", "--subfolders-of", dir_.str() + "/src", "--samples"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, out_ + "/Trips.zip\n" + out_ + "/Notes.zip\n" + out_ + "/Photos.zip\n" + out_ + "/1.zip\n" + out_ +
                       "/2.zip\n" + out_ + "/3.zip\n");
  for (const char* sample : {"1", "2", "3"}) EXPECT_TRUE(SevenZipAccepts(out_ + "/" + sample + ".zip"));
}

TEST_F(CliRun, FailingFolderGivesStatusOneAndTheOthersAreStillMade) {
  dir_.Write("out/Gone.zip", "older archive");
  auto r = Cli({"-o", out_, dir_.str() + "/src/Gone", dir_.str() + "/src/Notes"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, out_ + "/Notes.zip\n");
  // Errors name the folder.
  EXPECT_NE(r.err.find("orlanvey-cli: " + dir_.str() + "/src/Gone: error: nothing to archive\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Done.\n"), std::string::npos);
  EXPECT_NE(LastLine(r.err).find("; failed: " + dir_.str() + "/src/Gone"), std::string::npos) << r.err;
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

TEST_F(CliRun, StopSignalsEndCleanlyKeepOlderArchivesAndStillWriteTheReport) {
  // A folder that takes a while: enough text that the run is still going when
  // the signal arrives right after the first archive is reported.
  std::string text;
  for (int i = 0; text.size() < (48u << 20); ++i)
    text += "row " + std::to_string(i * 2654435761u) + " of the slow folder\n";
  for (int i = 0; i < 6; ++i) dir_.Write("src/Slow/part" + std::to_string(i) + ".txt", text);
  dir_.Write("out/Slow.zip", "older archive");
  struct Row {
    int signal;
    int exitCode;
    const char* said;
  };
  for (const Row& row :
       {Row{SIGINT, 130, "; interrupted, 1 not archived"}, Row{SIGTERM, 143, "; terminated, 1 not archived"}}) {
    int outPipe[2];
    int errFd = open((dir_.str() + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ(pipe(outPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    std::vector<std::string> args{CLI_PATH,
                                  "-o",
                                  out_,
                                  dir_.str() + "/src/Notes",
                                  dir_.str() + "/src/Slow",
                                  "--report",
                                  dir_.str() + "/run.json"};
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
    kill(pid, row.signal);
    int status = 0;
    waitpid(pid, &status, 0);
    close(outPipe[0]);
    close(errFd);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), row.exitCode);
    EXPECT_EQ(ReadFile(out_ + "/Slow.zip"), "older archive");
    EXPECT_TRUE(TempFilesIn(out_).empty());
    std::string err = ReadFile(dir_.str() + "/err.txt");
    EXPECT_NE(LastLine(err).find(row.said), std::string::npos) << err;
    std::string report = ReadFile(dir_.str() + "/run.json");
    EXPECT_NE(report.find("\"stopped\": true"), std::string::npos) << report;
    EXPECT_NE(report.find("\"status\": \"stopped\""), std::string::npos) << report;
  }
}

TEST_F(CliRun, SkipUnchangedLeavesTheArchiveAndNoVerifyStillMakesOne) {
  auto first = Cli({"--no-verify", "-o", out_, dir_.str() + "/src/Photos"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ExpectAllReadersAccept(out_ + "/Photos.zip");
  // Same size and time, other bytes: only a run that reads the file sees it.
  stdfs::path path = dir_.path() / "src/Photos/a.txt";
  auto time = stdfs::last_write_time(path);
  dir_.Write("src/Photos/a.txt", "A");
  stdfs::last_write_time(path, time);
  auto skipped = Cli({"--skip-unchanged", "-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_NE(LastLine(skipped.err).find(" 0 made, 1 unchanged,"), std::string::npos) << skipped.err;
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Photos.zip"))["Photos/a.txt"].crc, Crc32Of("a"));
  auto full = Cli({"-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_NE(LastLine(full.err).find(" 1 made, 0 unchanged,"), std::string::npos) << full.err;
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Photos.zip"))["Photos/a.txt"].crc, Crc32Of("A"));
}

TEST_F(CliRun, ExitStatusTellsHowTheRunWent) {
  dir_.Write("src/Partial/ok.txt", "ok");
  stdfs::create_symlink(dir_.str() + "/nowhere", dir_.str() + "/src/Partial/dangling");
  dir_.Write("bad-job.json", "{\"orlanvey-job\": 1, \"folders\": [42]}");
  struct Row {
    std::vector<std::string> args;
    int exitCode;
    std::string lastLine;  // a part of standard error's last line
  };
  const Row rows[] = {
      {{"-o", out_, dir_.str() + "/src/Notes"}, 0, " 1 made, 0 unchanged, 0 renamed, 0 failed;"},
      {{"-o", out_, dir_.str() + "/src/Gone"}, 1, "; failed: " + dir_.str() + "/src/Gone"},
      {{"-o", out_, dir_.str() + "/src/Partial"}, 1, "; made with files left out: " + dir_.str() + "/src/Partial"},
      {{"-o", out_, "-q", "-v", dir_.str() + "/src/Notes"}, 2, "Try 'orlanvey-cli --help'."},
      {{"-o", dir_.str() + "/nowhere", dir_.str() + "/src/Notes"}, 2, "/nowhere: The folder does not exist."},
      {{"--job", dir_.str() + "/bad-job.json", "-o", out_}, 2, "Try 'orlanvey-cli --help'."},
  };
  for (const Row& row : rows) {
    CommandResult r = Cli(row.args);
    EXPECT_EQ(r.exitCode, row.exitCode) << row.args.back() << "\n" << r.err;
    EXPECT_NE(LastLine(r.err).find(row.lastLine), std::string::npos) << r.err;
  }
  // 130 and 143: StopSignalsEndCleanlyKeepOlderArchivesAndStillWriteTheReport.
}

TEST_F(CliRun, SameNamedFoldersGetNumberedArchivesAndOneLineEach) {
  dir_.Write("src/A/docs/a.txt", "a");
  dir_.Write("src/B/docs/b.txt", "b");
  dir_.Write("src/C/Docs/c.txt", "c");
  auto r = Cli({"-o", out_, dir_.str() + "/src/A/docs", dir_.str() + "/src/B/docs", dir_.str() + "/src/C/Docs"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, out_ + "/docs.zip\n" + out_ + "/docs (2).zip\n" + out_ + "/Docs (3).zip\n");
  EXPECT_EQ(r.err.substr(0, r.err.size() - LastLine(r.err).size() - 1),
            "Done.\n" + dir_.str() +
                "/src/B/docs was archived as docs (2).zip: an earlier folder in the list has "
                "an archive of the same name.\n" +
                dir_.str() +
                "/src/C/Docs was archived as Docs (3).zip: an earlier "
                "folder in the list has an archive of the same name.\n");
  EXPECT_NE(LastLine(r.err).find(" 3 made, 0 unchanged, 2 renamed, 0 failed;"), std::string::npos) << r.err;
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/docs (2).zip")).count("docs/b.txt"), 1u);
}

TEST_F(CliRun, ReportIsJsonOrCsvByItsNameAndWrittenWhenAFolderFails) {
  for (const std::string name : {"run.json", "run.csv"}) {
    std::string report = dir_.str() + "/" + name;
    auto r = Cli({"-o", out_, dir_.str() + "/src/Notes", dir_.str() + "/src/Gone", "--report", report});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(LastLine(r.err).find("; report: " + report), std::string::npos) << r.err;
    std::string program =
        name == "run.json"
            ? "import json,sys; d=json.load(open(sys.argv[1])); print([(f['folder'][-5:], f['status']) for f in "
              "d['folders']])"
            : "import csv,sys; print([(r['folder'][-5:], r['status']) for r in csv.DictReader(open(sys.argv[1]))])";
    CommandResult read = testing_support::Run({"python3", "-c", program, report});
    EXPECT_EQ(read.out, "[('Notes', 'made'), ('/Gone', 'failed')]\n") << read.err;
  }
  // A missing output folder is reported too.
  std::string report = dir_.str() + "/missing.json";
  auto r = Cli({"-o", dir_.str() + "/nowhere", dir_.str() + "/src/Notes", "--report", report});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(ReadFile(report).find("\"error\": \"the output folder does not exist: "), std::string::npos);
}

TEST_F(CliRun, QuietShowsOnlyErrorsAndVerboseEveryEntry) {
  auto quiet = Cli({"-q", "-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
  auto quietFailing = Cli({"-q", "-o", out_, dir_.str() + "/src/Gone"});
  EXPECT_EQ(quietFailing.exitCode, 1);
  EXPECT_NE(quietFailing.err.find("src/Gone: error: nothing to archive"), std::string::npos) << quietFailing.err;
  auto verbose = Cli({"-v", "-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_EQ(verbose.exitCode, 0);
  EXPECT_NE(verbose.err.find("adding: Photos/Trips/b.txt"), std::string::npos) << verbose.err;
  auto plain = Cli({"-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_EQ(plain.err.find("adding:"), std::string::npos) << plain.err;
}

TEST_F(CliRun, JobFileSavedFromArgumentsRunsTheSameAndArgumentsAddToIt) {
  std::string job = dir_.str() + "/nightly.json";
  auto save = Cli({"-o", out_, dir_.str() + "/src/Photos", "--subfolders-of", dir_.str() + "/src", "--skip-unchanged",
                   "--save-job", job});
  EXPECT_EQ(save.exitCode, 0) << save.err;
  EXPECT_FALSE(stdfs::exists(out_ + "/Photos.zip")) << "saving a job archives nothing";
  auto run = Cli({"--job", job, dir_.str() + "/src/Notes"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, out_ + "/Photos.zip\n" + out_ + "/Trips.zip\n" + out_ + "/Notes.zip\n");
  // The command line's output folder wins over the job's.
  std::string other = dir_.Folder("other").string();
  auto moved = Cli({"--job", job, "-o", other});
  EXPECT_EQ(moved.exitCode, 0) << moved.err;
  EXPECT_EQ(moved.out.substr(0, other.size()), other);
  // Read back and saved again, the job is the same job.
  std::string copy = dir_.str() + "/copy.json";
  EXPECT_EQ(Cli({"--job", job, "--save-job", copy}).exitCode, 0);
  EXPECT_EQ(ReadFile(copy), ReadFile(job));
  EXPECT_NE(ReadFile(job).find("\"skip-unchanged\": true"), std::string::npos) << ReadFile(job);
  dir_.Write("typo.json", "{\"orlanvey-job\": 1, \"folders\": [], \"skip-unchanegd\": true}");
  auto typo = Cli({"--job", dir_.str() + "/typo.json", "-o", out_});
  EXPECT_EQ(typo.exitCode, 2);
  EXPECT_NE(typo.err.find("job file " + dir_.str() + "/typo.json: unknown member \"skip-unchanegd\""),
            std::string::npos)
      << typo.err;
}

TEST_F(CliRun, DotAndDotDotAreArchivedUnderTheirRealNames) {
  auto r =
      testing_support::Run({"env", "-C", dir_.str() + "/src/Photos", CLI_PATH, "-o", "../../out", ".", "Trips/.."});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, out_ + "/Photos.zip\n");
  auto up = testing_support::Run({"env", "-C", dir_.str() + "/src/Photos/Trips", CLI_PATH, "-o", out_, ".."});
  EXPECT_EQ(up.out, out_ + "/Photos.zip\n");
  EXPECT_FALSE(stdfs::exists(out_ + "/..zip"));
  EXPECT_FALSE(stdfs::exists(out_ + "/.zip"));
}

TEST_F(CliRun, AFailedWriteToStandardOutputIsAnError) {
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  auto r = CliWithStandardOutput({"-o", out_, dir_.str() + "/src/Notes"}, full);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("orlanvey-cli: cannot write to standard output: No space left on device"), std::string::npos)
      << r.err;
  EXPECT_NE(LastLine(r.err).find("standard output could not be written"), std::string::npos) << r.err;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);  // nobody reads: the pipe is closed
  auto closed = CliWithStandardOutput({"-o", out_, dir_.str() + "/src/Notes"}, pipeFds[1]);
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_NE(closed.err.find("cannot write to standard output: Broken pipe"), std::string::npos) << closed.err;
  EXPECT_TRUE(SevenZipAccepts(out_ + "/Notes.zip"));
}

TEST_F(CliRun, ProgressLineOnATerminalOnlyAndAtMostTenRedrawsASecond) {
  std::string text;
  for (int i = 0; text.size() < (24u << 20); ++i) text += "line " + std::to_string(i * 40503u) + " of the big folder\n";
  for (int i = 0; i < 4; ++i) dir_.Write("src/Big/part" + std::to_string(i) + ".txt", text);
  std::string command = std::string(CLI_PATH) + " -o '" + out_ + "' '" + dir_.str() + "/src/Big'";
  // `script` gives the program a pseudo-terminal and copies what it shows.
  auto start = std::chrono::steady_clock::now();
  CommandResult tty = testing_support::Run({"script", "-qfec", command, "/dev/null"});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(tty.exitCode, 0) << tty.out;
  std::regex drawn(
      "\r\033\\[K\\[1/1\\] Big  [0-9.]+ (B|KiB|MiB) of 96\\.0 MiB  ([0-9.]+ (B|KiB|MiB)/s  [0-9]+:[0-9][0-9]|--:--) "
      "left");
  auto draws = std::distance(std::sregex_iterator(tty.out.begin(), tty.out.end(), drawn), std::sregex_iterator());
  EXPECT_GE(draws, 1) << tty.out;
  // Redraws are limited by the clock: never more than ten for each second the run took.
  EXPECT_LE(draws, static_cast<long>(seconds * 10) + 2) << draws << " redraws in " << seconds << " s";
  // Never on a pipe, unless asked for.
  auto piped = Cli({"-o", out_, dir_.str() + "/src/Notes"});
  EXPECT_EQ(piped.err.find('\r'), std::string::npos);
  auto forced = Cli({"--progress", "-o", out_, dir_.str() + "/src/Notes"});
  EXPECT_NE(forced.err.find("\r\033[K[1/1] Notes"), std::string::npos) << forced.err;
}

TEST(CliDocs, ManPageAndCompletionNameEveryOption) {
  auto help = Cli({"--help"});
  std::string man = ReadFile(std::string(ORLANVEY_SOURCE_DIR) + "/docs/man/orlanvey-cli.1");
  std::string completion = ReadFile(std::string(ORLANVEY_SOURCE_DIR) + "/scripts/completion/orlanvey-cli");
  std::regex option("(--[a-z-]+)");
  int seen = 0;
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1];
    std::string manName = std::regex_replace(name, std::regex("-"), "\\-");
    EXPECT_NE(man.find(manName), std::string::npos) << name << " is not in the man page";
    EXPECT_NE(completion.find(name), std::string::npos) << name << " is not in the completion";
    ++seen;
  }
  EXPECT_GT(seen, 10);
  for (const char* code : {"130", "143"}) EXPECT_NE(man.find(code), std::string::npos) << code;
  CommandResult syntax =
      testing_support::Run({"bash", "-n", std::string(ORLANVEY_SOURCE_DIR) + "/scripts/completion/orlanvey-cli"});
  EXPECT_EQ(syntax.exitCode, 0) << syntax.err;
}

}  // namespace
