// orlanvey-cli as a script sees it: exact standard output, standard error
// and exit status; archives read back by the independent readers.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "test_support.h"

namespace {

using namespace testing_support;

// Runs the built program with `args` after its own path and returns its exit code, standard output
// and standard error.
CommandResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), CLI_PATH);
  return Run(args);
}

// `text` as the JSON of a job file writes it (a Windows path's '\' doubled).
std::string JsonText(const std::string& text) {
  // Only '\' is escaped. Quotes and control characters pass through unchanged, so this matches
  // only paths that hold none.
  std::string out;
  for (char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

// The last line of a text that ends in a line break.
std::string LastLine(const std::string& text) {
  // Drops the final character, taken to be the line break, then keeps what follows the last
  // remaining '\n'. For example "a\nb\n" gives body "a\nb" and then "b". Empty text gives "".
  std::string body = text.substr(0, text.empty() ? 0 : text.size() - 1);
  return body.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
}

// Paths the program prints: it takes '/' and the native separator alike and
// writes the native one, so expectations built with '/' are made Native.
class CliRun : public ::testing::Test {
 protected:
  // Three one-byte files in two folders, so archiving all of them reads 3 bytes, as the summary
  // checks.
  void SetUp() override {
    dir_.Write("src/Photos/a.txt", "a");
    dir_.Write("src/Photos/Trips/b.txt", "b");
    dir_.Write("src/Notes/n.txt", "n");
    out_ = Utf8(dir_.Folder("out"));
  }
  TempDir dir_;
  std::string out_;
};

// Photos is named twice and Notes with a trailing slash. The repeat yields no second archive, and
// the slash does not change the archive's name.
TEST_F(CliRun, WritesOneArchivePerFolderAndNamesEachOnStandardOutput) {
  auto r = Cli({"-o", out_, dir_.str() + "/src/Photos", dir_.str() + "/src/Notes/", dir_.str() + "/src/Photos"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Native(out_ + "/Photos.zip\n" + out_ + "/Notes.zip\n"));
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "Done.\n");
  // substr(6) skips "Done.\n", which is six characters, so the pattern sees the summary line
  // alone.
  EXPECT_TRUE(std::regex_match(r.err.substr(6), std::regex("orlanvey-cli: 2 made, 0 unchanged, 0 renamed, 0 failed; "
                                                           "3 B read, [0-9]+ B written in [0-9.]+ s\n")))
      << r.err;
  ExpectAllReadersAccept(out_ + "/Photos.zip");
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Notes.zip")).count("Notes/n.txt"), 1u);
}

TEST_F(CliRun, SubfoldersAndSamplesKeepTheArgumentOrder) {
  // The output folder is given with a trailing slash. The expected text fixes both which archives
  // appear and the order they are printed in.
  auto r = Cli({"--output", out_ + "/", "--subfolders-of", dir_.str() + "/src", "--samples"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Native(out_ + "/Trips.zip\n" + out_ + "/Notes.zip\n" + out_ + "/Photos.zip\n" + out_ +
                          "/1.zip\n" + out_ + "/2.zip\n" + out_ + "/3.zip\n"));
  for (const char* sample : {"1", "2", "3"}) EXPECT_TRUE(SevenZipAccepts(out_ + "/" + sample + ".zip"));
}

TEST_F(CliRun, FailingFolderGivesStatusOneAndTheOthersAreStillMade) {
  // An older Gone.zip is already there. The missing Gone folder fails with status 1, yet Notes is
  // still made and the older archive keeps its bytes.
  dir_.Write("out/Gone.zip", "older archive");
  auto r = Cli({"-o", out_, dir_.str() + "/src/Gone", dir_.str() + "/src/Notes"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, Native(out_ + "/Notes.zip\n"));
  // Errors name the folder.
  EXPECT_NE(r.err.find("orlanvey-cli: " + Native(dir_.str() + "/src/Gone") + ": error: nothing to archive\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Done.\n"), std::string::npos);
  // The summary line ends by naming each failed folder.
  EXPECT_NE(LastLine(r.err).find("; failed: " + Native(dir_.str() + "/src/Gone")), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(out_ + "/Gone.zip"), "older archive");
}

// Each usage error exits 2, prints nothing on standard output, and prints exactly the message
// followed by the help hint on standard error.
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
  // An output folder that cannot be created (its parent is a file).
  auto missing = Cli({"-o", dir_.str() + "/src/Notes/n.txt/nowhere", dir_.str() + "/src/Notes"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(LastLine(missing.err),
            "orlanvey-cli: " + Native(dir_.str() + "/src/Notes/n.txt/nowhere") + ": The folder does not exist.");
}

TEST_F(CliRun, HelpAndVersion) {
  auto help = Cli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // rfind(x, 0) == 0 holds only when the text starts with x.
  EXPECT_EQ(help.out.rfind("Usage: orlanvey-cli -o OUTPUT", 0), 0u) << help.out;
  auto version = Cli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("orlanvey-cli ", 0), 0u);
}

TEST_F(CliRun, StopSignalsEndCleanlyKeepOlderArchivesAndStillWriteTheReport) {
  // Skipped, with the reason, where stop signals cannot be delivered.
  if (std::string why = WhyNoStopSignals(); !why.empty()) GTEST_SKIP() << why;
  // A folder that takes a while: enough text that the run is still going when
  // the signal arrives right after the first archive is reported.
  std::string text;
  // Six files of at least 48 MiB each keep the Slow folder busy long after Notes's archive is
  // printed, so the signal arrives mid-archive.
  for (int i = 0; text.size() < (48u << 20); ++i)
    text += "row " + std::to_string(i * 2654435761u) + " of the slow folder\n";
  for (int i = 0; i < 6; ++i) dir_.Write("src/Slow/part" + std::to_string(i) + ".txt", text);
  // An older Slow.zip must survive the interrupted run byte for byte.
  dir_.Write("out/Slow.zip", "older archive");
  struct Row {
    StopSignal signal;
    int exitCode;
    const char* said;
  };
  // Exit status 130 for an interrupt and 143 for termination, each 128 plus the signal's number.
  // The summary says one folder was not archived.
  for (const Row& row : {Row{StopSignal::kInterrupt, 130, "; interrupted, 1 not archived"},
                         Row{StopSignal::kTerminate, 143, "; terminated, 1 not archived"}}) {
    std::vector<std::string> args{CLI_PATH, "-o", out_, dir_.str() + "/src/Notes", dir_.str() + "/src/Slow",
                                  "--report", dir_.str() + "/run.json"};
    // Sends the signal once the first line, the Notes archive's path, appears on standard output.
    // Standard error goes to err.txt.
    StoppedRun run = RunStoppedAfterFirstLine(args, row.signal, dir_.path() / "err.txt");
    EXPECT_EQ(run.firstLine, Native(out_ + "/Notes.zip"));
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_EQ(ReadFile(out_ + "/Slow.zip"), "older archive");
    // The half-written archive's temporary file must be gone after the stop.
    EXPECT_TRUE(TempFilesIn(out_).empty());
    std::string err = ReadFile(dir_.str() + "/err.txt");
    EXPECT_NE(LastLine(err).find(row.said), std::string::npos) << err;
    std::string report = ReadFile(dir_.str() + "/run.json");
    // The report is still written and marks the run as stopped.
    EXPECT_NE(report.find("\"stopped\": true"), std::string::npos) << report;
    EXPECT_NE(report.find("\"status\": \"stopped\""), std::string::npos) << report;
  }
}

TEST_F(CliRun, SkipUnchangedLeavesTheArchiveAndNoVerifyStillMakesOne) {
  // Even without verification the archive must be accepted by every reader. Then both spellings of
  // the skip must count it as unchanged.
  auto first = Cli({"--no-verify", "-o", out_, dir_.str() + "/src/Photos"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ExpectAllReadersAccept(out_ + "/Photos.zip");
  for (const char* skip : {"--skip-unchanged", "--skip-unchanged=check"}) {
    auto skipped = Cli({skip, "-o", out_, dir_.str() + "/src/Photos"});
    EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
    EXPECT_NE(LastLine(skipped.err).find(" 0 made, 1 unchanged,"), std::string::npos) << skip << skipped.err;
  }
  // Same size and time, other bytes: the file changed after the archive was
  // begun, so the skip does not trust it.
  stdfs::path path = dir_.path() / "src/Photos/a.txt";
  auto time = stdfs::last_write_time(path);
  dir_.Write("src/Photos/a.txt", "A");
  stdfs::last_write_time(path, time);
  auto remade = Cli({"--skip-unchanged", "-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_NE(LastLine(remade.err).find(" 1 made, 0 unchanged,"), std::string::npos) << remade.err;
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Photos.zip"))["Photos/a.txt"].crc, Crc32Of("A"));
  // Without --skip-unchanged the archive is remade every time.
  auto full = Cli({"-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_NE(LastLine(full.err).find(" 1 made, 0 unchanged,"), std::string::npos) << full.err;
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Photos.zip"))["Photos/a.txt"].crc, Crc32Of("A"));
}

// Status 0 for a clean run. Status 1 for a failed folder or one made with files left out. Status 2
// for usage errors: -q with -v, an uncreatable output folder, or a job with a number where a
// folder belongs.
TEST_F(CliRun, ExitStatusTellsHowTheRunWent) {
  dir_.Write("src/Partial/ok.txt", "ok");
  // An entry the run cannot read, so Partial is made with that file left out.
  UnreadableFile unreadable(dir_.path() / "src/Partial/dangling");
  dir_.Write("bad-job.json", "{\"orlanvey-job\": 1, \"folders\": [42]}");
  struct Row {
    std::vector<std::string> args;
    int exitCode;
    std::string lastLine;  // a part of standard error's last line
  };
  const Row rows[] = {
      {{"-o", out_, dir_.str() + "/src/Notes"}, 0, " 1 made, 0 unchanged, 0 renamed, 0 failed;"},
      {{"-o", out_, dir_.str() + "/src/Gone"}, 1, "; failed: " + Native(dir_.str() + "/src/Gone")},
      {{"-o", out_, dir_.str() + "/src/Partial"}, 1,
       "; made with files left out: " + Native(dir_.str() + "/src/Partial")},
      {{"-o", out_, "-q", "-v", dir_.str() + "/src/Notes"}, 2, "Try 'orlanvey-cli --help'."},
      {{"-o", dir_.str() + "/src/Notes/n.txt/nowhere", dir_.str() + "/src/Notes"}, 2,
       Native("/nowhere: The folder does not exist.")},
      {{"--job", dir_.str() + "/bad-job.json", "-o", out_}, 2, "Try 'orlanvey-cli --help'."},
  };
  for (const Row& row : rows) {
    CommandResult r = Cli(row.args);
    // The last argument names the row when a check fails.
    EXPECT_EQ(r.exitCode, row.exitCode) << row.args.back() << "\n" << r.err;
    EXPECT_NE(LastLine(r.err).find(row.lastLine), std::string::npos) << r.err;
  }
  // 130 and 143: StopSignalsEndCleanlyKeepOlderArchivesAndStillWriteTheReport.
}

// Three folders share a name, one of them differing only in letter case. All three count as one
// name, and the archives are numbered (2) and (3) while keeping each folder's own spelling.
TEST_F(CliRun, SameNamedFoldersGetNumberedArchivesAndOneLineEach) {
  dir_.Write("src/A/docs/a.txt", "a");
  dir_.Write("src/B/docs/b.txt", "b");
  dir_.Write("src/C/Docs/c.txt", "c");
  auto r = Cli({"-o", out_, dir_.str() + "/src/A/docs", dir_.str() + "/src/B/docs", dir_.str() + "/src/C/Docs"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Native(out_ + "/docs.zip\n" + out_ + "/docs (2).zip\n" + out_ + "/Docs (3).zip\n"));
  // Everything before the summary: "Done." and one line per renamed archive, in folder order.
  EXPECT_EQ(r.err.substr(0, r.err.size() - LastLine(r.err).size() - 1),
            "Done.\n" + Native(dir_.str() + "/src/B/docs") +
                " was archived as docs (2).zip: an earlier folder in the list has "
                "an archive of the same name.\n" +
                Native(dir_.str() + "/src/C/Docs") +
                " was archived as Docs (3).zip: an earlier "
                "folder in the list has an archive of the same name.\n");
  // The two renamed archives are counted apart from the three made.
  EXPECT_NE(LastLine(r.err).find(" 3 made, 0 unchanged, 2 renamed, 0 failed;"), std::string::npos) << r.err;
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/docs (2).zip")).count("docs/b.txt"), 1u);
}

TEST_F(CliRun, ReportIsJsonOrCsvByItsNameAndWrittenWhenAFolderFails) {
  // The report's format follows its file name, JSON or CSV, and it is written even though Gone
  // fails.
  for (const std::string name : {"run.json", "run.csv"}) {
    std::string report = dir_.str() + "/" + name;
    auto r = Cli({"-o", out_, dir_.str() + "/src/Notes", dir_.str() + "/src/Gone", "--report", report});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(LastLine(r.err).find("; report: " + Native(report)), std::string::npos) << r.err;
    // The folders' last parts, whichever separator the system writes.
    std::string program =
        name == "run.json"
            ? "import json,re,sys; d=json.load(open(sys.argv[1])); "
              "print([(re.split(r'[/\\\\]', f['folder'])[-1], f['status']) for f in d['folders']])"
            : "import csv,re,sys; rows=csv.DictReader(open(sys.argv[1])); "
              "print([(re.split(r'[/\\\\]', r['folder'])[-1], r['status']) for r in rows])";
    // Python splits each folder at '/' or '\', so the check holds on every system.
    CommandResult read = RunTool({"python3", "-c", program, ToolPath(report)});
    EXPECT_EQ(read.out, "[('Notes', 'made'), ('Gone', 'failed')]\n") << read.err;
  }
  // A missing output folder is reported too.
  std::string report = dir_.str() + "/missing.json";
  // Even a run stopped by a missing output folder writes its report with the error.
  auto r = Cli({"-o", dir_.str() + "/src/Notes/n.txt/nowhere", dir_.str() + "/src/Notes", "--report", report});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(ReadFile(report).find("\"error\": \"the output folder does not exist: "), std::string::npos);
}

TEST_F(CliRun, QuietShowsOnlyErrorsAndVerboseEveryEntry) {
  // -q removes everything from standard error on success, but a failing folder's error still
  // appears.
  auto quiet = Cli({"-q", "-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
  auto quietFailing = Cli({"-q", "-o", out_, dir_.str() + "/src/Gone"});
  EXPECT_EQ(quietFailing.exitCode, 1);
  EXPECT_NE(quietFailing.err.find(Native("src/Gone: error: nothing to archive")), std::string::npos)
      << quietFailing.err;
  // -v names each added entry; without it no "adding:" line is printed.
  auto verbose = Cli({"-v", "-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_EQ(verbose.exitCode, 0);
  EXPECT_NE(verbose.err.find("adding: Photos/Trips/b.txt"), std::string::npos) << verbose.err;
  auto plain = Cli({"-o", out_, dir_.str() + "/src/Photos"});
  EXPECT_EQ(plain.err.find("adding:"), std::string::npos) << plain.err;
}

TEST_F(CliRun, JobFileSavedFromArgumentsRunsTheSameAndArgumentsAddToIt) {
  std::string job = dir_.str() + "/nightly.json";
  // Saving a job writes only the job; no archive is made.
  auto save = Cli({"-o", out_, dir_.str() + "/src/Photos", "--subfolders-of", dir_.str() + "/src", "--skip-unchanged",
                   "--save-job", job});
  EXPECT_EQ(save.exitCode, 0) << save.err;
  EXPECT_FALSE(stdfs::exists(out_ + "/Photos.zip")) << "saving a job archives nothing";
  // A folder on the command line is added after the job's folders, so Notes comes last.
  auto run = Cli({"--job", job, dir_.str() + "/src/Notes"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Native(out_ + "/Photos.zip\n" + out_ + "/Trips.zip\n" + out_ + "/Notes.zip\n"));
  // The command line's output folder wins over the job's.
  std::string other = Utf8(dir_.Folder("other"));
  // -o replaces the job's output folder; the first printed path starts with it.
  auto moved = Cli({"--job", job, "-o", other});
  EXPECT_EQ(moved.exitCode, 0) << moved.err;
  EXPECT_EQ(moved.out.substr(0, other.size()), other);
  // Read back and saved again, the job is the same job.
  std::string copy = dir_.str() + "/copy.json";
  // Saving a job that was itself read from a job gives identical bytes.
  EXPECT_EQ(Cli({"--job", job, "--save-job", copy}).exitCode, 0);
  EXPECT_EQ(ReadFile(copy), ReadFile(job));
  EXPECT_NE(ReadFile(job).find("\"skip-unchanged\": true"), std::string::npos) << ReadFile(job);
  // A misspelled member is refused by name with exit 2 instead of being ignored.
  dir_.Write("typo.json", "{\"orlanvey-job\": 1, \"folders\": [], \"skip-unchanegd\": true}");
  auto typo = Cli({"--job", dir_.str() + "/typo.json", "-o", out_});
  EXPECT_EQ(typo.exitCode, 2);
  EXPECT_NE(typo.err.find("job file " + dir_.str() + "/typo.json: unknown member \"skip-unchanegd\""),
            std::string::npos)
      << typo.err;
}

TEST_F(CliRun, DotAndDotDotAreArchivedUnderTheirRealNames) {
  // Run from inside Photos: "." and "Trips/.." both resolve to Photos. That gives one archive
  // named after the real folder, never ".zip" or "..zip".
  auto r = testing_support::Run({CLI_PATH, "-o", "../../out", ".", "Trips/.."}, dir_.str() + "/src/Photos");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Native(out_ + "/Photos.zip\n"));
  // ".." from inside Trips resolves to Photos too.
  auto up = testing_support::Run({CLI_PATH, "-o", out_, ".."}, dir_.str() + "/src/Photos/Trips");
  EXPECT_EQ(up.out, Native(out_ + "/Photos.zip\n"));
  EXPECT_FALSE(stdfs::exists(out_ + "/..zip"));
  EXPECT_FALSE(stdfs::exists(out_ + "/.zip"));
}

TEST_F(CliRun, AFailedWriteToStandardOutputIsAnError) {
  // Skipped, with the reason, where no full device is available.
  if (std::string why = WhyNoFullDevice(); !why.empty()) GTEST_SKIP() << why;
  // Standard output fails to take the archive's path. The run exits 1 with the system's reason and
  // says so again in the summary.
  auto r = RunWithFailingOutput({CLI_PATH, "-o", out_, dir_.str() + "/src/Notes"}, FailingOutput::kFullDevice);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("orlanvey-cli: cannot write to standard output: No space left on device"), std::string::npos)
      << r.err;
  EXPECT_NE(LastLine(r.err).find("standard output could not be written"), std::string::npos) << r.err;
  // A closed pipe is reported as "Broken pipe" with status 1, and the archive is still complete.
  auto closed = RunWithFailingOutput({CLI_PATH, "-o", out_, dir_.str() + "/src/Notes"}, FailingOutput::kClosedPipe);
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_NE(closed.err.find("cannot write to standard output: Broken pipe"), std::string::npos) << closed.err;
  EXPECT_TRUE(SevenZipAccepts(out_ + "/Notes.zip"));
}

// Skipped where no pseudo-terminal can be made.
TEST_F(CliRun, ProgressLineOnATerminalOnlyAndAtMostTenRedrawsASecond) {
  if (std::string why = WhyNoPseudoTerminal(); !why.empty()) GTEST_SKIP() << why;
  std::string text;
  // Four files of just over 24 MiB each, shown in total as 96.0 MiB.
  for (int i = 0; text.size() < (24u << 20); ++i) text += "line " + std::to_string(i * 40503u) + " of the big folder\n";
  for (int i = 0; i < 4; ++i) dir_.Write("src/Big/part" + std::to_string(i) + ".txt", text);
  std::string command = std::string(CLI_PATH) + " -o '" + out_ + "' '" + dir_.str() + "/src/Big'";
  // `script` gives the program a pseudo-terminal and copies what it shows.
  auto start = std::chrono::steady_clock::now();
  // The command runs under a pseudo-terminal, and everything it draws comes back as standard
  // output. /dev/null is the place for the tool's own copy.
  CommandResult tty = testing_support::Run({"script", "-qfec", command, "/dev/null"});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(tty.exitCode, 0) << tty.out;
  // One draw: carriage return and erase-line, "[1/1]", a percentage, the folder, the bytes done of
  // the total, then the speed and time left, or "--:--" before any estimate exists.
  std::regex drawn(
      "\r\033\\[K\\[1/1\\] +[0-9]{1,3}% Big  [0-9.]+ (B|KiB|MiB) of 96\\.0 MiB  "
      "([0-9.]+ (B|KiB|MiB)/s  [0-9]+:[0-9][0-9]|--:--) left");
  auto draws = std::distance(std::sregex_iterator(tty.out.begin(), tty.out.end(), drawn), std::sregex_iterator());
  EXPECT_GE(draws, 1) << tty.out;
  // Redraws are limited by the clock: never more than ten for each second the run took.
  EXPECT_LE(draws, static_cast<long>(seconds * 10) + 2) << draws << " redraws in " << seconds << " s";
}

TEST_F(CliRun, ProgressLineNeverOnAPipeUnlessAskedFor) {
  // Through a pipe there is no progress line, so no carriage return appears.
  auto piped = Cli({"-o", out_, dir_.str() + "/src/Notes"});
  EXPECT_EQ(piped.err.find('\r'), std::string::npos);
  // --progress forces the line onto a pipe as well, starting at 0%.
  auto forced = Cli({"--progress", "-o", out_, dir_.str() + "/src/Notes"});
  EXPECT_NE(forced.err.find("\r\033[K[1/1]   0% Notes"), std::string::npos) << forced.err;
}

// Names outside ASCII (and outside any ANSI code page: Greek and German
// together) go from the arguments to the archive and to standard output as
// UTF-8, each line ending in "\n" alone.
TEST_F(CliRun, NonAsciiFolderNamesPassThroughArgumentsAndOutput) {
  dir_.Write("src/Fotos Δέλτα ü/ä.txt", "umlaut");
  auto r = Cli({"-o", out_, dir_.str() + "/src/Fotos Δέλτα ü"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Native(out_ + "/Fotos Δέλτα ü.zip\n"));
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "Done.\n");
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
  auto entries = ByName(ReadWithPython(out_ + "/Fotos Δέλτα ü.zip"));
  ASSERT_EQ(entries.count("Fotos Δέλτα ü/ä.txt"), 1u);
  // The entry carries the flag that marks its name as UTF-8.
  EXPECT_TRUE(entries["Fotos Δέλτα ü/ä.txt"].utf8);
}

// A path written with '/' throughout names the same folder as the native
// form (on Windows both are separators), and the archive is named after the
// folder's last part.
TEST_F(CliRun, FolderPathsWithForwardSlashes) {
  // On Windows the backslashes become '/'. Elsewhere the path is unchanged. The trailing slash is
  // kept on purpose.
  std::string forward = dir_.str() + "/src/Photos/";
  for (char& c : forward)
    if (c == '\\') c = '/';
  std::string output = out_;
  for (char& c : output)
    if (c == '\\') c = '/';
  auto r = Cli({"-o", output, forward});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The printed path is native and named after "Photos", the last part before the trailing slash.
  EXPECT_EQ(r.out, Native(out_ + "/Photos.zip\n"));
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Photos.zip")).count("Photos/Trips/b.txt"), 1u);
}

// A report or job file never replaces what is not ours to write, and the
// refusal comes before anything is archived: status 2, the path named.
TEST_F(CliRun, ReportAndJobPathsThatAreNotOursAreRefusedBeforeTheRun) {
  dir_.Write("out/Photos.zip", "older archive");
  // A file in the output folder ending in ".ZIP" is refused with the same reason as this run's own
  // archive.
  dir_.Write("out/Other.ZIP", "someone's download");
  // Write returns the path of the file it made.
  std::string job = Utf8(dir_.Write("job.json", "{\"orlanvey-job\": 1, \"folders\": [\"src/Notes\"]}"));
  const std::string jobText = ReadFile(job);
  // A folder where a report might be written.
  dir_.Folder("taken.json");
  const std::string src = dir_.str() + "/src";
  struct Row {
    std::vector<std::string> args;
    std::string refused;  // the path as the message names it
    std::string why;
  };
  std::vector<Row> rows = {
      {{"-o", out_, src + "/Photos", "--report", out_ + "/Photos.zip"}, out_ + "/Photos.zip", "archive of this run"},
      {{"-o", out_, src + "/Photos", "--report", out_ + "/Other.ZIP"}, out_ + "/Other.ZIP", "archive of this run"},
      {{"-o", out_, src + "/Photos", "--report", src + "/Photos/a.txt"}, src + "/Photos/a.txt",
       "inside the listed folder"},
      {{"-o", out_, src + "/Photos", "--report", src + "/Photos/Trips/new.csv"}, src + "/Photos/Trips/new.csv",
       "inside the listed folder"},
      {{"-o", out_, "--subfolders-of", src, "--report", src + "/Notes/n.txt"}, src + "/Notes/n.txt",
       "inside the listed folder"},
      {{"-o", out_, "--job", job, "--report", job}, job, "the job file"},
      {{"-o", out_, src + "/Photos", "--report", dir_.str() + "/taken.json"}, dir_.str() + "/taken.json",
       "is a folder"},
      {{"-o", out_, src + "/Photos", "--save-job", src + "/Photos/a.txt"}, src + "/Photos/a.txt",
       "inside the listed folder"},
      {{"-o", out_, "--job", job, "--save-job", job}, job, "the job file"},
  };
  // Only where links can be made: a report path that is a link is refused too.
  if (WhyNoLinks().empty()) {
    MakeLink(src + "/Notes/n.txt", dir_.path() / "link.csv");
    rows.push_back(
        {{"-o", out_, src + "/Photos", "--report", dir_.str() + "/link.csv"}, dir_.str() + "/link.csv", "is a link"});
  }
#ifndef _WIN32
  if (getuid() == 0) {
    // As root a device node would become a regular file.
    rows.push_back({{"-o", out_, src + "/Photos", "--report", "/dev/full"}, "/dev/full", "not a regular file"});
  }
#endif
  for (const Row& row : rows) {
    CommandResult r = Cli(row.args);
    EXPECT_EQ(r.exitCode, 2) << row.refused << "\n" << r.err;
    EXPECT_EQ(r.out, "");
    // The refused path appears between a space and ": ", in native form.
    EXPECT_NE(r.err.find(" " + Native(row.refused) + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(row.why), std::string::npos) << r.err;
    // Every refusal also states that nothing was written.
    EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
  }
  // Nothing replaced, nothing archived.
  EXPECT_EQ(ReadFile(out_ + "/Photos.zip"), "older archive");
  EXPECT_EQ(ReadFile(out_ + "/Other.ZIP"), "someone's download");
  EXPECT_EQ(ReadFile(src + "/Photos/a.txt"), "a");
  EXPECT_EQ(ReadFile(src + "/Notes/n.txt"), "n");
  EXPECT_EQ(ReadFile(job), jobText);
  EXPECT_FALSE(stdfs::exists(src + "/Photos/Trips/new.csv"));
  EXPECT_FALSE(stdfs::exists(out_ + "/Notes.zip"));
  // A report beside the sources, or a subfolders-of folder's own file, is fine.
  CommandResult fine = Cli({"-o", out_, "--subfolders-of", src, "--report", src + "/run.csv"});
  EXPECT_EQ(fine.exitCode, 0) << fine.err;
  EXPECT_NE(ReadFile(src + "/run.csv").find("folder,archive,status"), std::string::npos);
}

// The job reader takes only what it can hold: a regular file of bounded size
// and nesting, the exact version, each member once, no NUL in a path.
TEST_F(CliRun, JobFilesAreReadStrictlyAndWithinBounds) {
  // Each malformed job exits 2, and the message starts with "job file" and its path.
  struct Row {
    std::string text;
    std::string said;
  };
  // Column 19 is the 'x' of 0x1. Every form of the version other than the plain integer 1 is
  // refused, including 1.0000000000000001, whose nearest double is 1.0.
  const Row rows[] = {
      {R"({"orlanvey-job": 0x1, "folders": []})", "expected ',' or '}' at line 1, column 19"},
      {R"({"orlanvey-job": 1.0000000000000001, "folders": []})", "\"orlanvey-job\" must be 1"},
      {R"({"orlanvey-job": 1.0, "folders": []})", "\"orlanvey-job\" must be 1"},
      {R"({"orlanvey-job": 1e0, "folders": []})", "\"orlanvey-job\" must be 1"},
      {R"({"orlanvey-job": +1, "folders": []})", "unexpected character"},
      {R"({"orlanvey-job": 1, "folders": [], "output": "a", "output": "b"})", "a second member \"output\""},
      {R"({"orlanvey-job": 1, "orlanvey-job": 2, "folders": []})", "a second member \"orlanvey-job\""},
      {R"({"orlanvey-job": 1, "folders": ["J\u0000x"]})", "NUL character"},
      {R"({"orlanvey-job": 1, "folders": [{"subfolders-of": "J\u0000x"}]})", "NUL character"},
      {R"({"orlanvey-job": 1, "folders": [], "report": "r\u0000.json"})", "NUL character"},
      {R"({"orlanvey-job": 1, "folders": [], "output": "\u0000"})", "NUL character"},
      {"{\"orlanvey-job\": 1, \"folders\": " + std::string(40, '[') + std::string(40, ']') + "}", "nested too deeply"},
  };
  // Each row gets its own file, so a failing row's message names it.
  int n = 0;
  for (const Row& row : rows) {
    std::string job = Utf8(dir_.Write("job" + std::to_string(++n) + ".json", row.text));
    CommandResult r = Cli({"--job", job, "-o", out_});
    EXPECT_EQ(r.exitCode, 2) << row.text << "\n" << r.err;
    EXPECT_NE(r.err.find("job file " + job + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(row.said), std::string::npos) << row.text << "\n" << r.err;
  }
  // 300001 values, one more than 300000, which is over 262144 = 256 × 1024.
  std::string many = "{\"orlanvey-job\": 1, \"folders\": [0";
  for (int i = 0; i < 300000; ++i) many += ",0";
  dir_.Write("many.json", many + "]}");
  // 17 MiB of spaces with a valid 34-character job at the front. It is refused for its length
  // alone.
  std::string huge(17u << 20, ' ');
  huge.replace(0, 34, "{\"orlanvey-job\": 1, \"folders\": []}");
  dir_.Write("huge.json", huge);
  dir_.Folder("folder.json");
  struct Refused {
    std::string path;
    std::string said;
  };
  std::vector<Refused> refused = {{dir_.str() + "/many.json", "more than 262144 values"},
                                  {dir_.str() + "/huge.json", "is longer than 16 MiB"},
                                  {dir_.str() + "/folder.json", "is not a regular file"}};
#ifndef _WIN32
  refused.push_back({"/dev/zero", "is not a regular file"});  // at once, not after reading gigabytes
#endif
  for (const Refused& row : refused) {
    CommandResult r = Cli({"--job", row.path, "-o", out_});
    EXPECT_EQ(r.exitCode, 2) << row.path << "\n" << r.err;
    EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
  }
}

// A job saved and read back names the very same folders: separators in a
// row are one, and a name that is not UTF-8 keeps its bytes.
TEST_F(CliRun, ASavedJobReadsBackToTheSamePaths) {
  std::string job = dir_.str() + "/job.json";
  std::string copy = dir_.str() + "/copy.json";
  std::string many = dir_.str();
  for (char& c : many)
    if (c == '\\') c = '/';
  // Runs of separators, written both ways, must collapse into one each. The saved job holds the
  // plain path, its backslashes doubled for JSON on Windows.
  many = Native(many + "////src///Photos");
  ASSERT_EQ(Cli({"-o", out_, many, "--save-job", job}).exitCode, 0);
  EXPECT_NE(ReadFile(job).find(JsonText(Native(dir_.str() + "/src/Photos"))), std::string::npos) << ReadFile(job);
  ASSERT_EQ(Cli({"--job", job, "--save-job", copy}).exitCode, 0);
  // Reading the job and saving it again gives the same bytes.
  EXPECT_EQ(ReadFile(copy), ReadFile(job));
#ifndef _WIN32
  // Bytes that are not UTF-8 (a name from an older system) survive the job.
  const std::string odd = dir_.str() + "/src/Caf\xE9";
  dir_.Write("src/Caf\xE9/menu.txt", "menu");
  ASSERT_EQ(Cli({"-o", out_, odd, "--save-job", job}).exitCode, 0);
  EXPECT_NE(ReadFile(job).find("Caf\\udce9"), std::string::npos) << ReadFile(job);
  // Without -o the job's own output folder is used. --null prints the archive's exact bytes,
  // ending in NUL.
  CommandResult r = Cli({"--job", job, "--null"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, out_ + "/Caf\xE9.zip" + std::string(1, '\0'));
#endif
}

#ifndef _WIN32
// A folder name that holds control characters cannot drive the terminal or
// forge a line: every name the program prints is escaped as the engine's
// messages are; --null gives the exact bytes; the JSON report keeps them.
TEST_F(CliRun, NamesArePrintedEscapedAndKeptExactWhereAsked) {
  // The name holds escape and bell characters, a line break and a byte that is not UTF-8. `shown`
  // is how each of them must be printed.
  const std::string evil = "E\033]0;PWNED\007\nfake line\xFF";
  const std::string shown = "E\\x1B]0;PWNED\\x07\\nfake line\\xFF";
  dir_.Write("src/" + evil + "/a.txt", "a");
  dir_.Write("other/" + evil + "/b.txt", "b");
  UnreadableFile unreadable(dir_.path() / "other" / evil / "dangling");
  const std::string src = dir_.str() + "/src/" + evil;
  const std::string other = dir_.str() + "/other/" + evil;
  const std::string gone = dir_.str() + "/src/Gone\n" + evil;
  const std::string report = dir_.str() + "/run\n.json";
  // Three folders: one made, one made with an unreadable file left out and renamed "(2)", one
  // missing. The report's own name also holds a line break.
  CommandResult r = Cli({"-o", out_, src, other, gone, "--report", report});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, out_ + "/" + shown + ".zip\n" + out_ + "/" + shown + " (2).zip\n");
  // Every byte on standard error is a line break or at least 0x20, so no control character reaches
  // the terminal.
  for (char c : r.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << r.err;
  EXPECT_EQ(r.err.find('\xFF'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("orlanvey-cli: " + dir_.str() + "/src/Gone\\n" + shown + ": error: nothing to archive"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(dir_.str() + "/other/" + shown + " was archived as " + shown + " (2).zip"), std::string::npos)
      << r.err;
  std::string last = LastLine(r.err);
  // The report path, failures and partial folders in the summary are all escaped.
  EXPECT_NE(last.find("; report: " + dir_.str() + "/run\\n.json"), std::string::npos) << last;
  EXPECT_NE(last.find("; failed: " + dir_.str() + "/src/Gone\\n" + shown), std::string::npos) << last;
  EXPECT_NE(last.find("; made with files left out: " + dir_.str() + "/other/" + shown), std::string::npos) << last;
  // --null: the exact bytes, each path ended by NUL.
  CommandResult exact = Cli({"--null", "-o", out_, src, other});
  // With --null the paths come out as exact bytes, each ended by NUL.
  EXPECT_EQ(exact.out, out_ + "/" + evil + ".zip" + std::string(1, '\0') + out_ + "/" + evil + " (2).zip" +
                           std::string(1, '\0'));
  EXPECT_TRUE(stdfs::exists(out_ + "/" + evil + ".zip"));
  // The JSON report gives every name's bytes back.
  CommandResult read = RunTool(
      {"python3", "-c",
       "import json,sys; d=json.load(open(sys.argv[1].encode('utf-8','surrogateescape'), encoding='utf-8'));"
       "sys.stdout.buffer.write(b'|'.join(f['folder'].encode('utf-8','surrogateescape') for f in d['folders']))",
       report});
  EXPECT_EQ(read.out, src + "|" + other + "|" + gone) << read.err;
}

// An output folder that cannot be looked at is not called missing: the
// system's reason is named.
TEST_F(CliRun, AnOutputFolderThatCannotBeReadIsNamedWithTheReason) {
  // A link pointing to itself cannot be resolved. The message gives the system's reason instead of
  // calling the folder missing.
  MakeLink("loop", dir_.path() / "loop");
  CommandResult r = Cli({"-o", dir_.str() + "/loop", dir_.str() + "/src/Notes"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "orlanvey-cli: " + dir_.str() +
                       "/loop: the folder cannot be read: Too many levels of symbolic links\n");
}
#endif

// Hidden entries, links to folders and excluded entries are left out by
// rule: counted in the summary, named with -v, listed in the report apart
// from warnings, and the exit status stays 0.
TEST_F(CliRun, HiddenLinksAndExclusionsAreCountedNamedAndListedButNotWarnings) {
  // A visible file, a hidden file, a hidden .git folder, a hidden file in sub, a .tmp file and a
  // node_modules folder. Where links work, there is also a link to Notes.
  dir_.Write("src/Proj/a.txt", "a");
  MakeHidden(dir_.Write("src/Proj/.env", "SECRET=1"));
  dir_.Write("src/Proj/.git/config", "[core]");
  MakeHidden(dir_.path() / "src/Proj/.git");
  MakeHidden(dir_.Write("src/Proj/sub/.hidden", "h"));
  dir_.Write("src/Proj/sub/b.tmp", "t");
  dir_.Write("src/Proj/web/node_modules/x.js", "x");
  const bool links = WhyNoLinks().empty();
  if (links) MakeLink(dir_.str() + "/src/Notes", dir_.path() / "src/Proj/notes-link");
  const std::string proj = dir_.str() + "/src/Proj";
  const std::string zip = out_ + "/Proj.zip";
  // The entry names of Proj.zip, sorted so the comparison ignores archive order.
  auto names = [&] {
    std::vector<std::string> n;
    for (const ReadEntry& e : ReadWithPython(zip)) n.push_back(e.name);
    std::sort(n.begin(), n.end());
    return n;
  };

  auto plain = Cli({"-o", out_, proj});
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  // Three hidden entries: .env, .git counted once as a folder, and sub/.hidden. The link is
  // counted apart.
  EXPECT_NE(LastLine(plain.err).find(std::string("; 3 hidden files left out") +
                                     (links ? ", 1 link to a folder not followed" : "")),
            std::string::npos)
      << plain.err;
  EXPECT_EQ(plain.err.find("warning"), std::string::npos) << plain.err;
  // Folder entries end in '/'. Nothing hidden and no link appears in the archive.
  EXPECT_EQ(names(), (std::vector<std::string>{"Proj/a.txt", "Proj/sub/", "Proj/sub/b.tmp", "Proj/web/",
                                               "Proj/web/node_modules/", "Proj/web/node_modules/x.js"}));

  auto verbose = Cli({"-v", "-o", out_, proj});
  EXPECT_NE(verbose.err.find("left out by rule (hidden): " + Native(proj + "/.env") + "\n"), std::string::npos)
      << verbose.err;
  if (links) {
    EXPECT_NE(verbose.err.find("left out by rule (link to a folder): " + Native(proj + "/notes-link") + "\n"),
              std::string::npos)
        << verbose.err;
  }

  // A comment line, an empty line and CRLF endings: only node_modules is a pattern.
  std::string patterns = Utf8(dir_.Write("patterns.txt", "# build output\r\n\r\nnode_modules\r\n"));
  std::string report = dir_.str() + "/run.json";
  auto chosen = Cli({"--hidden", "-x", "*.tmp", "--exclude-from", patterns, "-o", out_, proj, "--report", report});
  EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
  // Two exclusions, sub/b.tmp by -x and web/node_modules by the file. With --hidden nothing is
  // counted as hidden.
  EXPECT_NE(LastLine(chosen.err).find("; 2 excluded"), std::string::npos) << chosen.err;
  EXPECT_EQ(LastLine(chosen.err).find("hidden"), std::string::npos) << chosen.err;
  EXPECT_EQ(names(), (std::vector<std::string>{"Proj/.env", "Proj/.git/", "Proj/.git/config", "Proj/a.txt",
                                               "Proj/sub/", "Proj/sub/.hidden", "Proj/web/"}));
  ExpectAllReadersAccept(zip);
  // Paths relative to the folder, with '/'.
  CommandResult read = RunTool({"python3", "-c",
                                "import json,sys; f=json.load(open(sys.argv[1]))['folders'][0]; n=len(sys.argv[2])+1; "
                                "print(f['status'], f['warnings'], "
                                "sorted((l['path'][n:].replace(chr(92), '/'), l['rule']) for l in f['left_out']))",
                                ToolPath(report), Native(proj)});
  // Report paths are cut to the part after Proj and its separator, and '\' is turned into '/'. The
  // warnings list stays empty.
  EXPECT_EQ(read.out, std::string("made [] [") + (links ? "('notes-link', 'link to a folder'), " : "") +
                          "('sub/b.tmp', 'excluded'), ('web/node_modules', 'excluded')]\n")
      << read.err;

  // A job carries the choices; one without them reads as before.
  std::string job = dir_.str() + "/job.json";
  ASSERT_EQ(Cli({"--hidden", "-x", "*.tmp", "-o", out_, proj, "--save-job", job}).exitCode, 0);
  // The saved job holds the --hidden and -x choices, in this layout.
  EXPECT_NE(ReadFile(job).find("\"hidden\": true,\n  \"exclude\": [\"*.tmp\"]"), std::string::npos) << ReadFile(job);
  auto again = Cli({"--job", job});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  // Only "*.tmp" was saved, so running the job excludes one entry.
  EXPECT_NE(LastLine(again.err).find("; 1 excluded"), std::string::npos) << again.err;
  std::string plainJob = dir_.str() + "/plain.json";
  ASSERT_EQ(Cli({"-o", out_, proj, "--save-job", plainJob}).exitCode, 0);
  // A job saved without these choices has no such members.
  EXPECT_EQ(ReadFile(plainJob).find("hidden"), std::string::npos) << ReadFile(plainJob);
  EXPECT_EQ(ReadFile(plainJob).find("exclude"), std::string::npos) << ReadFile(plainJob);

  // Patterns that name nothing are usage errors.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-x", ""}, {"--exclude=/"}, {"--exclude-from", dir_.str() + "/none.txt"}, {"-x"}}) {
    // An empty pattern, "/" alone, a missing pattern file and -x with no value are each usage
    // errors.
    std::vector<std::string> full{"-o", out_, proj};
    full.insert(full.end(), args.begin(), args.end());
    EXPECT_EQ(Cli(full).exitCode, 2) << args[0];
  }
  dir_.Write("bad.json", "{\"orlanvey-job\": 1, \"folders\": [\"x\"], \"exclude\": [\"\"]}");
  // An empty pattern inside a job is refused too.
  EXPECT_EQ(Cli({"--job", dir_.str() + "/bad.json", "-o", out_}).exitCode, 2);
}

// A folder holding only dotfiles says so instead of "nothing matches".
TEST_F(CliRun, AFolderOfOnlyHiddenFilesSaysSo) {
  MakeHidden(dir_.Write("src/Dots/.bashrc", "x"));
  auto r = Cli({"-o", out_, dir_.str() + "/src/Dots"});
  EXPECT_EQ(r.exitCode, 1);
  // The error names the hidden entries and their count rather than a generic reason.
  EXPECT_NE(r.err.find("error: nothing to archive: it holds only hidden entries (1), which are left out"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Cli({"--hidden", "-o", out_, dir_.str() + "/src/Dots"}).exitCode, 0);
}

// Each long option in --help must appear in the man page, where troff writes '-' as '\-', and in
// the shell completion. Over ten found shows the pattern read the help text. The man page names
// statuses 130 and 143, and bash -n checks the completion's syntax.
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
      RunTool({"bash", "-n", ToolPath(std::string(ORLANVEY_SOURCE_DIR) + "/scripts/completion/orlanvey-cli")});
  EXPECT_EQ(syntax.exitCode, 0) << syntax.err;
}

}  // namespace
