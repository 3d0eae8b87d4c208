// The choices of how archives are made, as a script gives them to
// orlanvey-cli: level, archive name pattern, threads, a missing output
// folder, folder lists from a file or standard input, and the dry run.
#include <regex>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using namespace testing_support;

// Runs the built command-line program with `args`, putting the program's path first as argv[0].
// Returns its exit code, standard output and standard error.
CommandResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), CLI_PATH);
  return Run(args);
}

// Notes holds a text of at least 300 KiB plus a 5000-byte prefix of it in Sub. A second folder
// also named Notes lies under Other, so two folders can compete for one archive name.
class CliChoices : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    // The numbers cycle with i % 977, so the lines repeat and the text compresses well. The loop
    // stops once the text reaches 300 << 10 = 307200 bytes.
    for (int i = 0; text.size() < (300u << 10); ++i) text += "line " + std::to_string(i % 977) + " of the notes\n";
    dir_.Write("src/Notes/n.txt", text);
    dir_.Write("src/Notes/Sub/m.txt", text.substr(0, 5000));
    dir_.Write("src/Other/Notes/o.txt", "other");
    out_ = Utf8(dir_.Folder("out"));
  }
  std::string Notes() const { return dir_.str() + "/src/Notes"; }
  TempDir dir_;
  std::string out_;
};

// Each row names its own archive with --name, so every level writes a separate file. In the zip
// format, method 8 is deflate and method 0 is stored.
TEST_F(CliChoices, LevelsFromStoreToMaximumAndTheDefaultUnchanged) {
  struct Row {
    std::vector<std::string> flags;
    const char* file;
    int method;  // of n.txt
  };
  const Row rows[] = {
      {{}, "default", 8},          {{"-0"}, "store", 0},          {{"-1"}, "fastest", 8},
      {{"-6"}, "normal", 8},       {{"-9"}, "maximum", 8},        {{"--level", "12"}, "level12", 8},
      {{"--level=0"}, "level0", 0}, {{"--threads", "1"}, "onethread", 8},
  };
  std::map<std::string, uint64_t> sizes;
  for (const Row& row : rows) {
    // The row's flags go after the folder, so options given after a folder are accepted too.
    std::vector<std::string> args{"-o", out_, "--name", row.file, Notes()};
    args.insert(args.end(), row.flags.begin(), row.flags.end());
    auto r = Cli(args);
    ASSERT_EQ(r.exitCode, 0) << row.file << ": " << r.err;
    std::string zip = out_ + "/" + row.file + ".zip";
    ExpectAllReadersAccept(zip);
    auto entries = ByName(ReadWithPython(zip));
    // Both files of the folder must use the same method, the large one and the 5000-byte one
    // alike.
    EXPECT_EQ(entries["Notes/n.txt"].method, row.method) << row.file;
    EXPECT_EQ(entries["Notes/Sub/m.txt"].method, row.method) << row.file;
    sizes[row.file] = stdfs::file_size(PathOf(zip));
  }
  // Asking for the default level, or for one thread, writes the very same
  // archive as asking nothing.
  EXPECT_EQ(ReadFile(out_ + "/default.zip"), ReadFile(out_ + "/normal.zip"));
  // One thread must give byte-identical output to the default, so the archive does not depend on
  // how the work was split.
  EXPECT_EQ(ReadFile(out_ + "/default.zip"), ReadFile(out_ + "/onethread.zip"));
  EXPECT_EQ(ReadFile(out_ + "/store.zip"), ReadFile(out_ + "/level0.zip"));
  // Stored output must be larger than the 307200-byte text alone. Fastest deflate must at least
  // halve it, which the repeating lines allow.
  EXPECT_GT(sizes["store"], 300u << 10);
  EXPECT_GT(sizes["store"], 2 * sizes["fastest"]);
  // A higher level never gives a larger archive: normal >= maximum >= level 12.
  EXPECT_GE(sizes["normal"], sizes["maximum"]);
  EXPECT_GE(sizes["maximum"], sizes["level12"]);
}

// Each row is one bad choice. The run must exit 2, print the message prefixed by the program name,
// and leave the output folder empty.
TEST_F(CliChoices, BadChoicesAreUsageErrors) {
  struct Row {
    std::vector<std::string> args;
    std::string said;
  };
  const Row rows[] = {
      {{"--level", "13"}, "--level takes a level from 0 to 12"},
      {{"--level", "x"}, "--level takes a level from 0 to 12"},
      {{"--level"}, "--level needs a number"},
      {{"--threads", "0"}, "--threads takes a number of threads from 1 to 1024"},
      {{"--name", "{nam}"}, "the archive name pattern has an unknown field {nam}"},
      {{"--name", "a/{name}"}, "the archive name pattern may not hold a path separator"},
      {{"--name", "{name"}, "the archive name pattern has an unmatched brace"},
      {{"--name", ""}, "the archive name pattern is empty"},
      {{"--from", "/nonexistent/list.txt"}, "the folder list /nonexistent/list.txt cannot be read"},
      {{"--from", "-", "--password-stdin"}, "--password-stdin and a folder list from standard input"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args{"-o", out_, Notes()};
    args.insert(args.end(), row.args.begin(), row.args.end());
    auto r = Cli(args);
    EXPECT_EQ(r.exitCode, 2) << row.said;
    EXPECT_NE(r.err.find("orlanvey-cli: " + row.said), std::string::npos) << r.err;
    // Checked after every row, so the refusal comes before any archive is even begun.
    EXPECT_TRUE(stdfs::is_empty(PathOf(out_))) << row.said;
  }
}

// Two folders both named Notes, with a date-and-time pattern. The second archive gets " (2)"
// before ".zip".
TEST_F(CliChoices, NamePatternDatesTheArchiveAndClashesAndSkipUnchangedUseItsNames) {
  auto r = Cli({"-o", out_, "--name", "{name}-{date}-{time}", Notes(), dir_.str() + "/src/Other/Notes"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::smatch m;
  // Captures 2 and 5 hold the dates of the two lines, and captures 3 and 6 hold their times.
  ASSERT_TRUE(std::regex_match(r.out, m, std::regex("(.*)Notes-(\\d{4}-\\d\\d-\\d\\d)-(\\d{6})\\.zip\n"
                                                    "(.*)Notes-(\\d{4}-\\d\\d-\\d\\d)-(\\d{6}) \\(2\\)\\.zip\n")))
      << r.out;
  // One moment for the whole run.
  EXPECT_EQ(m[2], m[5]);
  EXPECT_EQ(m[3], m[6]);
  // The first line of standard output is the first archive's path, which is then checked with
  // every reader.
  ExpectAllReadersAccept(r.out.substr(0, r.out.find('\n')));

  auto first = Cli({"-o", out_, "--name", "nightly-{name}", Notes()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, Native(out_ + "/nightly-Notes.zip\n"));
  // Rerunning with the same pattern and --skip-unchanged must count the archive as unchanged. So
  // the skip looks the archive up by the pattern's name, not the folder's.
  auto again = Cli({"-o", out_, "--name", "nightly-{name}", "--skip-unchanged", Notes()});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.err.find(" 0 made, 1 unchanged,"), std::string::npos) << again.err;
}

// Three missing levels are created at once, and standard error says which folder was created.
TEST_F(CliChoices, AMissingOutputFolderIsCreatedWithItsParentsAndSaidSo) {
  std::string deep = dir_.str() + "/made/for/you";
  auto r = Cli({"-o", deep, Notes()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("orlanvey-cli: created the output folder " + Native(deep) + "\n"), std::string::npos) << r.err;
  EXPECT_TRUE(SevenZipAccepts(deep + "/Notes.zip"));
  // Where it cannot be made, the run ends as for a missing folder.
  std::string under = dir_.str() + "/src/Notes/n.txt/deeper";
  auto refused = Cli({"-o", under, Notes()});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("orlanvey-cli: cannot create the output folder " + Native(under) + ": "),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find(Native(under) + ": The folder does not exist.\n"), std::string::npos) << refused.err;
}

TEST_F(CliChoices, FolderListsFromAFileFromStandardInputAndNulSeparated) {
  // A CRLF line ending and an empty line sit between the two paths. Both must act as separators
  // and yield no empty entry, giving exactly two archives.
  dir_.Write("list.txt", Notes() + "\r\n\n" + dir_.str() + "/src/Other\n");
  auto lines = Cli({"-o", out_, "--from", dir_.str() + "/list.txt"});
  EXPECT_EQ(lines.exitCode, 0) << lines.err;
  EXPECT_EQ(lines.out, Native(out_ + "/Notes.zip\n" + out_ + "/Other.zip\n"));
  // A name may hold a line break when the list is NUL-separated (Windows
  // names hold none: there a space stands in the list's first name).
#ifdef _WIN32
  const std::string odd = "Two Lines", shown = "Two Lines";
#else
  // Outside Windows the name holds a real line break, which standard output shows escaped as \n.
  const std::string odd = "Two\nLines", shown = "Two\\nLines";
#endif
  dir_.Write("src/" + odd + "/t.txt", "t");
  // Each path, the last one included, is ended by a NUL byte.
  dir_.Write("list0", dir_.str() + "/src/" + odd + std::string(1, '\0') + Notes() + std::string(1, '\0'));
  // --from0 reads the NUL-separated list. Output goes to "zeros", so it does not clash with the
  // archives just made.
  auto nul = Cli({"-o", out_ + "/zeros", "--from0", dir_.str() + "/list0"});
  EXPECT_EQ(nul.exitCode, 0) << nul.err;
  // Standard output shows a line break escaped, one path a line.
  EXPECT_EQ(nul.out, Native(out_ + "/zeros/" + shown + ".zip\n" + out_ + "/zeros/Notes.zip\n"));
  // On disk the archive keeps the name's real bytes, not the escaped form.
  EXPECT_TRUE(SevenZipAccepts(out_ + "/zeros/" + odd + ".zip"));
#ifndef _WIN32
  // A shell pipes one path into `--from -`. The values arrive as $1 to $3, so nothing needs
  // quoting inside the script text.
  CommandResult piped = RunTool({"sh", "-c", "printf '%s\\n' \"$1\" | \"$2\" -o \"$3\" --from -", "sh",
                                 Notes(), CLI_PATH, out_ + "/stdin"});
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out, out_ + "/stdin/Notes.zip\n");
#endif
}

// A dry run into a folder that does not exist prints one tab-separated line per planned archive.
// It creates neither the folder nor the report.
TEST_F(CliChoices, DryRunPrintsEachPlannedArchiveAndWritesNothing) {
  std::string nowhere = dir_.str() + "/not/yet";
  auto r = Cli({"--dry-run", "-o", nowhere, Notes(), dir_.str() + "/src/Other", "--report", dir_.str() + "/r.json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Notes gives 3 entries: n.txt, the Sub folder and m.txt. Only the two files add bytes. Other
  // gives 2 entries: its Notes folder and the 5-byte o.txt.
  const uint64_t notesBytes = stdfs::file_size(dir_.path() / "src/Notes/n.txt") + 5000;
  EXPECT_EQ(r.out, Native(nowhere + "/Notes.zip\t3 entries\t" + std::to_string(notesBytes) + " bytes\n" + nowhere +
                          "/Other.zip\t2 entries\t5 bytes\n"));
  EXPECT_NE(r.err.find("a run would create it"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("dry run: 2 archives planned, 5 entries"), std::string::npos) << r.err;
  // Not even the first missing parent, "not", may appear.
  EXPECT_FALSE(stdfs::exists(PathOf(dir_.str() + "/not")));
  EXPECT_FALSE(stdfs::exists(PathOf(dir_.str() + "/r.json")));
#ifndef _WIN32
  // A tab or line break in a name neither adds a column nor forges a line.
  dir_.Write("src/Tab\tand\nbreak/t.txt", "t");
  // The tab and line break are escaped, so the line keeps exactly three columns. A single entry
  // and byte are worded in the singular.
  auto odd = Cli({"--dry-run", "-o", out_, dir_.str() + "/src/Tab\tand\nbreak"});
  EXPECT_EQ(odd.exitCode, 0) << odd.err;
  EXPECT_EQ(odd.out, out_ + "/Tab\\tand\\nbreak.zip\t1 entry\t1 byte\n");
#endif
}

// A saved job keeps level, threads and name. Running it with --report writes the same choices
// under the first folder's "choices".
TEST_F(CliChoices, JobFileAndReportCarryEveryChoice) {
  std::string job = dir_.str() + "/job.json";
  auto save = Cli({"-o", out_, "-9", "--threads", "2", "--name", "{name}-kept", Notes(), "--save-job", job});
  ASSERT_EQ(save.exitCode, 0) << save.err;
  std::string text = ReadFile(job);
  // The members as the job writer spaces them: a colon followed by one space.
  for (const char* member : {"\"level\": 9", "\"threads\": 2", "\"name\": \"{name}-kept\""})
    EXPECT_NE(text.find(member), std::string::npos) << member << " in " << text;
  std::string report = dir_.str() + "/run.json";
  auto run = Cli({"--job", job, "--report", report});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Native(out_ + "/Notes-kept.zip\n"));
  // Python prints its booleans as False and the empty exclusion list as [].
  CommandResult read = RunTool({"python3", "-c",
                                "import json,sys; c=json.load(open(sys.argv[1]))['folders'][0]['choices']; "
                                "print(c['level'], c['threads'], c['hidden'], c['excludes'], c['encrypted'], c['name'])",
                                ToolPath(report)});
  EXPECT_EQ(read.out, "9 2 False [] False {name}-kept\n") << read.err;
  // The command line's choice wins over the job's.
  auto stored = Cli({"--job", job, "-0", "--name", "{name}-stored"});
  EXPECT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_EQ(ByName(ReadWithPython(out_ + "/Notes-stored.zip"))["Notes/n.txt"].method, 0);
  // A job file's choice that cannot be used is refused.
  dir_.Write("bad.json", "{\"orlanvey-job\": 1, \"folders\": [], \"level\": 13}");
  auto bad = Cli({"--job", dir_.str() + "/bad.json", "-o", out_});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("\"level\" must be a whole number from 0 to 12"), std::string::npos) << bad.err;
}

}  // namespace

namespace {

// The password file ends in CRLF, and the archive opens with the bare text, so the line ending is
// not part of the password. The text must appear nowhere: not in the job, not in verbose output,
// not in the report. The report must still mark the run as encrypted.
TEST_F(CliChoices, PasswordFromAFileOrStandardInputAndNeverWrittenAnywhere) {
  const std::string secret = "Zq8-never-seen";
  dir_.Write("pw.txt", secret + "\r\n");
  std::string job = dir_.str() + "/job.json";
  auto save = Cli({"-o", out_, Notes(), "--password-file", dir_.str() + "/pw.txt", "--save-job", job});
  ASSERT_EQ(save.exitCode, 0) << save.err;
  EXPECT_EQ(ReadFile(job).find(secret), std::string::npos);
  std::string report = dir_.str() + "/run.json";
  auto r = Cli({"-o", out_, Notes(), "--password-file", dir_.str() + "/pw.txt", "--report", report, "-v"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find(secret), std::string::npos);
  EXPECT_EQ(r.err.find(secret), std::string::npos);
  EXPECT_EQ(ReadFile(report).find(secret), std::string::npos);
  EXPECT_NE(ReadFile(report).find("\"encrypted\": true"), std::string::npos);
  const std::string zip = ToolPath(out_ + "/Notes.zip");
  // The external archive tool's test passes with the right password and fails with a wrong one.
  EXPECT_EQ(RunTool({"7zz", "t", "-p" + secret, zip}).exitCode, 0);
  EXPECT_NE(RunTool({"7zz", "t", "-pwrong", zip}).exitCode, 0);
  // A line known to be in the plain text must not occur in the archive's bytes, so the content was
  // encrypted, not stored readable.
  EXPECT_EQ(ReadFile(out_ + "/Notes.zip").find("line 1 of the notes"), std::string::npos) << "the content is plain";
  // A password on the command line itself is refused.
  auto inline_ = Cli({"-o", out_, Notes(), "--password=" + secret});
  EXPECT_EQ(inline_.exitCode, 2);
  EXPECT_NE(inline_.err.find("a password is never given on the command line"), std::string::npos) << inline_.err;
  // The path climbs through Sub/../.. to Other/Notes/o.txt, a one-line file without a line ending.
  // Its whole text is taken as the password.
  auto empty = Cli({"-o", out_, Notes(), "--password-file", dir_.str() + "/src/Notes/Sub/../../Other/Notes/o.txt"});
  EXPECT_EQ(empty.exitCode, 0) << "a one-line file is a password: " << empty.err;
  // A file holding only a line break yields an empty password, which is a usage error.
  dir_.Write("blank.txt", "\n");
  auto blank = Cli({"-o", out_, Notes(), "--password-file", dir_.str() + "/blank.txt"});
  EXPECT_EQ(blank.exitCode, 2);
  EXPECT_NE(blank.err.find("no password: the password is empty"), std::string::npos) << blank.err;
#ifndef _WIN32
  // The password arrives through standard input. A second, independent tool must then extract the
  // archive with it, and the extracted n.txt must match the source's size.
  CommandResult piped = RunTool({"sh", "-c", "printf '%s\\n' \"$1\" | \"$2\" -o \"$3\" --password-stdin \"$4\"", "sh",
                                 secret, CLI_PATH, out_ + "/stdin", Notes()});
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(RunTool({"7zz", "t", "-p" + secret, ToolPath(out_ + "/stdin/Notes.zip")}).exitCode, 0);
  TempDir into;
  EXPECT_EQ(RunTool({"bsdtar", "-xf", ToolPath(out_ + "/stdin/Notes.zip"), "--passphrase", secret, "-C",
                     ToolPath(into.str())})
                .exitCode,
            0);
  EXPECT_EQ(stdfs::file_size(into.path() / "Notes/n.txt"), stdfs::file_size(dir_.path() / "src/Notes/n.txt"));
#endif
}

}  // namespace
