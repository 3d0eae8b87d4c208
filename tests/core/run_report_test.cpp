// The run report: its JSON and CSV read back by Python's json and csv
// modules, awkward texts included, and the atomic write.
#include "core/run_report.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using namespace testing_support;

// Three folders covering each report case: one made with rule-based omissions, one made with
// warnings and a renamed archive, and one failed with an error text.
core::RunAccount SampleAccount() {
  core::RunAccount account;
  account.started = "2026-12-12T10:00:00+01:00";
  account.outputFolder = "/out/";
  account.seconds = 1.5;
  core::FolderOutcome made;
  made.folder = "/src/Photos";
  made.archivePath = "/out/Photos.zip";
  made.status = core::FolderStatus::kMade;
  made.files = 3;
  made.folders = 2;
  made.bytesRead = 1000;
  made.bytesWritten = 400;
  made.seconds = 0.25;
  made.leftOutByRule = {{"/src/Photos/.env", "hidden"}, {"/src/Photos/node_modules", "excluded"}};
  core::FolderOutcome partial;
  // The folder name holds a comma, a quote, a newline and the byte 0xff, which is not valid UTF-8.
  // Together they exercise CSV quoting, JSON escaping and byte preservation.
  partial.folder = "/src/Odd, \"quoted\"\nname \xff";
  partial.archivePath = "/out/docs (2).zip";
  partial.status = core::FolderStatus::kMadeWithWarnings;
  partial.renamed = true;
  partial.leftOut = {{"/src/x/secret", "Permission denied"}, {"/src/x/link", "dangling link"}};
  core::FolderOutcome failed;
  failed.folder = "/src/Gone";
  failed.archivePath = "/out/Gone.zip";
  // The trailing newline is not kept in either report; both read back 'error: nothing to archive'.
  failed.error = "error: nothing to archive\n";
  account.folders = {made, partial, failed};
  return account;
}

// Python prints what it read, one fact a line.
std::string ReadBack(const std::string& path, const std::string& program) {
  // The report path is passed to the Python program as sys.argv[1]. A nonzero exit fails the test
  // and shows Python's error output.
  CommandResult r = RunTool({"python3", "-c", program, ToolPath(path)});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

TEST(RunReport, JsonReadsBackWithEveryFieldAndTotals) {
  TempDir dir;
  // The upper-case ".JSON" extension still selects the JSON format.
  std::string path = dir.str() + "/run.JSON";
  std::string error;
  ASSERT_TRUE(core::WriteReport(path, SampleAccount(), "", error)) << error;
  std::string out = ReadBack(path, R"(
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
print(d["version"], d["started"], d["output"], d["stopped"], repr(d["error"]))
# A name that is not UTF-8 keeps its bytes.
assert d["folders"][1]["folder"].encode("utf-8", "surrogateescape") == b'/src/Odd, "quoted"\nname \xff'

for f in d["folders"]:
    print(repr(f["folder"]), f["archive"], f["status"], f["renamed"], f["files"], f["folders"],
          f["bytes_read"], f["bytes_written"], f["seconds"], [(w["path"], w["reason"]) for w in f["warnings"]], repr(f["error"]))
    print([(l["path"], l["rule"]) for l in f["left_out"]])
t = d["totals"]
print(t["made"], t["made_with_warnings"], t["renamed"], t["unchanged"], t["failed"], t["stopped"], t["bytes_read"], t["bytes_written"], t["seconds"])
)");
  EXPECT_EQ(out,
            "1 2026-12-12T10:00:00+01:00 /out/ False ''\n"
            "'/src/Photos' /out/Photos.zip made False 3 2 1000 400 0.25 [] ''\n"
            "[('/src/Photos/.env', 'hidden'), ('/src/Photos/node_modules', 'excluded')]\n"
            "'/src/Odd, \"quoted\"\\nname \\udcff' /out/docs (2).zip made-with-warnings True 0 0 0 0 0.0 "
            "[('/src/x/secret', 'Permission denied'), ('/src/x/link', 'dangling link')] ''\n"
            "[]\n"
            "'/src/Gone' /out/Gone.zip failed False 0 0 0 0 0.0 [] 'error: nothing to archive'\n"
            "[]\n"
            "2 1 1 0 1 0 1000 400 1.5\n");
}

TEST(RunReport, CsvHasOneRowPerFolderUnderTheFieldNames) {
  TempDir dir;
  std::string path = dir.str() + "/run.csv";
  std::string error;
  ASSERT_TRUE(core::WriteReport(path, SampleAccount(), "", error)) << error;
  std::string out = ReadBack(path, R"(
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8", errors="replace")))
for r in rows:
    print(repr(r["folder"]), r["status"], r["renamed"], r["bytes_read"], repr(r["warnings"]), repr(r["error"]),
          repr(r["left_out"]))
print(list(rows[0].keys()))
)");
  // CSV writes booleans in lower case. Warnings are joined as "path: reason" and left-out entries
  // as "path (rule)", both separated by "; ". The 0xff byte appears as U+FFFD because the reader
  // replaces invalid bytes. The final line fixes the column order.
  EXPECT_EQ(out,
            "'/src/Photos' made false 1000 '' '' '/src/Photos/.env (hidden); /src/Photos/node_modules (excluded)'\n"
            "'/src/Odd, \"quoted\"\\nname \xEF\xBF\xBD' made-with-warnings true 0 "
            "'/src/x/secret: Permission denied; /src/x/link: dangling link' '' ''\n"
            "'/src/Gone' failed false 0 '' 'error: nothing to archive' ''\n"
            "['folder', 'archive', 'status', 'renamed', 'files', 'folders', 'bytes_read', 'bytes_written', "
            "'seconds', 'warnings', 'error', 'left_out', 'level', 'threads', 'hidden', 'excludes', 'encrypted', 'name']\n");
}

TEST(RunReport, EachFolderSaysWhichChoicesItWasMadeWith) {
  TempDir dir;
  core::RunAccount account = SampleAccount();
  // Only the first folder gets choices. The other two show the defaults: level 6, threads 0,
  // hidden false, no excludes, not encrypted, and name "{name}".
  account.folders[0].choices.level = 0;
  account.folders[0].choices.threads = 2;
  account.folders[0].choices.includeHidden = true;
  // The third pattern holds a quote and a comma, so the CSV cell is quoted, yet the pattern reads
  // back intact.
  account.folders[0].choices.excludes = {"*.tmp", "build/**", "a\"b,c"};
  account.folders[0].choices.encrypted = true;
  account.folders[0].choices.namePattern = "{name}-{date}";
  std::string error;
  const std::string json = dir.str() + "/run.json";
  const std::string csv = dir.str() + "/run.csv";
  ASSERT_TRUE(core::WriteReport(json, account, "", error)) << error;
  ASSERT_TRUE(core::WriteReport(csv, account, "", error)) << error;
  EXPECT_EQ(ReadBack(json, R"(
import json, sys
for f in json.load(open(sys.argv[1], encoding="utf-8", errors="replace"))["folders"]:
    c = f["choices"]
    print(c["level"], c["threads"], c["hidden"], c["excludes"], c["encrypted"], c["name"])
)"),
            "0 2 True ['*.tmp', 'build/**', 'a\"b,c'] True {name}-{date}\n"
            "6 0 False [] False {name}\n"
            "6 0 False [] False {name}\n");
  EXPECT_EQ(ReadBack(csv, R"(
import csv, sys
for r in csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8", errors="replace")):
    print(r["level"], r["threads"], r["hidden"], repr(r["excludes"]), r["encrypted"], r["name"])
)"),
            "0 2 true '*.tmp; build/**; a\"b,c' true {name}-{date}\n"
            "6 0 false '' false {name}\n"
            "6 0 false '' false {name}\n");
}

TEST(RunReport, WriteIsAtomicAndAFailureLeavesTheOlderFile) {
  TempDir dir;
  // An older report sits at the path so the write has to replace it.
  std::string path = Utf8(dir.Write("run.json", "older report"));
  std::string error;
  ASSERT_TRUE(core::WriteReport(path, SampleAccount(), "", error)) << error;
  EXPECT_NE(ReadFile(path).find("\"version\": 1"), std::string::npos);
  // After the write the folder holds only the report, so no temporary file is left beside it.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.path()), stdfs::directory_iterator()), 1);
  // A target inside a missing folder fails and sets an error text.
  EXPECT_FALSE(core::WriteReport(dir.str() + "/missing/run.csv", SampleAccount(), "", error));
  EXPECT_FALSE(error.empty());
  // A folder where the report should be: the rename fails, nothing is left.
  dir.Folder("taken.csv/inside");
  EXPECT_FALSE(core::WriteReport(dir.str() + "/taken.csv", SampleAccount(), "", error));
  // Only run.json and the taken.csv folder remain, so the failed write left no temporary file
  // behind.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.path()), stdfs::directory_iterator()), 2);
}

}  // namespace
