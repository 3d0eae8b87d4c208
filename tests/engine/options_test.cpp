// The option words the engine acts on: ignore-paths, recurse, hidden files,
// no folder entries, update and freshen.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "zip32.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::Request;

// Reads the entry names back through the Python reader helper and sorts them, so each comparison
// ignores the order the engine wrote entries in; every expected list below is therefore written in
// sorted order.
std::vector<std::string> NamesIn(const std::string& zip) {
  std::vector<std::string> names;
  for (const auto& e : ReadWithPython(zip)) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Holds a label that names the case in failure messages, a function that changes a default
// request, and the sorted entry names that request must produce.
struct OptionCase {
  const char* label;
  void (*set)(zp::ArchiveRequest&);
  std::vector<std::string> names;
};

TEST(EngineOptions, EachWordChangesWhatIsArchived) {
  TempDir dir;
  dir.Write("D/top.txt", "t");
  dir.Write("D/.dot", "h");
  dir.Write("D/Sub/low.txt", "l");
  // Only the file at the top, a dot file and one file below Sub exist. By default the pattern
  // matches Sub itself, so it is stored as the folder entry "D/Sub/" without its content, and
  // ".dot" is left out.
  const OptionCase cases[] = {
      {"defaults: one pattern, no recursion", [](zp::ArchiveRequest&) {}, {"D/Sub/", "D/top.txt"}},
      {"recurse", [](zp::ArchiveRequest& r) { r.recurse = true; }, {"D/Sub/", "D/Sub/low.txt", "D/top.txt"}},
      {"ignore paths", [](zp::ArchiveRequest& r) {
         // Recursion is switched on as well so that low.txt is reached; its name then loses its
         // folders just as top.txt does, and no folder entry is left.
         r.ignorePaths = true;
         r.recurse = true;
       },
       {"low.txt", "top.txt"}},
      {"system and hidden", [](zp::ArchiveRequest& r) { r.systemAndHidden = true; },
       {"D/.dot", "D/Sub/", "D/top.txt"}},
      {"no folder entries", [](zp::ArchiveRequest& r) {
         // Recursion is on too, which shows that low.txt below Sub is still archived while the
         // "D/Sub/" entry itself is dropped.
         r.noFolderEntries = true;
         r.recurse = true;
       },
       {"D/Sub/low.txt", "D/top.txt"}},
  };
  for (const OptionCase& c : cases) {
    std::string zip = dir.str() + "/out.zip";
    // Every case writes the same path, so the archive from the case before is removed and each
    // case starts with no archive to add to.
    std::filesystem::remove(zip);
    auto request = Request(zip, {dir.str() + "/D/*.*"});
    // Applied after Request has filled in the defaults, so each case differs from the defaults
    // only in the fields it sets.
    c.set(request);
    auto outcome = Archive(request);
    ASSERT_EQ(outcome.code, ZP_OK) << c.label << ": " << outcome.Text();
    EXPECT_EQ(NamesIn(zip), c.names) << c.label;
  }
}

TEST(EngineOptions, RelativeNamesAreTakenFromTheRootDirectory) {
  TempDir dir;
  dir.Write("D/top.txt", "t");
  auto request = Request(dir.str() + "/out.zip", {"D/*.*"});
  request.rootDirectory = dir.str();
  ASSERT_EQ(Archive(request).code, ZP_OK);
  EXPECT_EQ(NamesIn(dir.str() + "/out.zip"), (std::vector<std::string>{"D/top.txt"}));
}

void SetMtime(const std::filesystem::path& p, int64_t t) { SetModificationTime(p, t); }

TEST(EngineOptions, UpdateAddsNewFilesAndReplacesOnlyByNewerOnes) {
  TempDir dir;
  auto older = dir.Write("D/older.txt", "first version");
  auto newer = dir.Write("D/newer.txt", "first version");
  auto gone = dir.Write("D/gone.txt", "only in the archive");
  // Both files get the same time before the first archive, so the later changes to their times
  // decide what update replaces.
  SetMtime(older, 1600000000);
  SetMtime(newer, 1600000000);
  std::string zip = dir.str() + "/out.zip";
  ASSERT_EQ(Archive(Request(zip, {dir.str() + "/D/*.*"})).code, ZP_OK);

  // Between the runs, gone.txt loses its source file, older.txt changes but is dated earlier than
  // its entry, newer.txt changes and is dated later, and added.txt is new.
  std::filesystem::remove(gone);
  dir.Write("D/older.txt", "changed, but dated earlier");
  SetMtime(older, 1500000000);
  dir.Write("D/newer.txt", "second version, newer");
  SetMtime(newer, 1700000000);
  dir.Write("D/added.txt", "new file");

  // Freshen only touches names the archive already has, so added.txt stays out and the list of
  // names is the same as after the first run.
  auto freshen = Request(zip, {dir.str() + "/D/*.*"});
  freshen.freshen = true;
  ASSERT_EQ(Archive(freshen).code, ZP_OK);
  EXPECT_EQ(NamesIn(zip), (std::vector<std::string>{"D/gone.txt", "D/newer.txt", "D/older.txt"}));

  auto update = Request(zip, {dir.str() + "/D/*.*"});
  update.update = true;
  auto outcome = Archive(update);
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  ExpectAllReadersAccept(zip);
  auto entries = ByName(ReadWithPython(zip));
  EXPECT_EQ(NamesIn(zip), (std::vector<std::string>{"D/added.txt", "D/gone.txt", "D/newer.txt", "D/older.txt"}));
  EXPECT_EQ(entries["D/newer.txt"].crc, Crc32Of("second version, newer"));
  // The file's bytes changed, but its time is earlier than the entry's, so the entry keeps the
  // first content.
  EXPECT_EQ(entries["D/older.txt"].crc, Crc32Of("first version"));
  // An entry whose source file is gone stays in the archive after an update.
  EXPECT_EQ(entries["D/gone.txt"].crc, Crc32Of("only in the archive"));
}

// The older archive is read through the engine's own file layer, so a path
// outside the system's ANSI code page (Greek here) opens on Windows too.
TEST(EngineOptions, UpdateReadsAnOlderArchiveWhosePathIsNotAscii) {
  TempDir dir;
  dir.Write("D/first.txt", "first");
  // Both the folder and the archive's own name are non-ASCII, so creating the archive and
  // reopening it for the update each go through such a path.
  dir.Folder("Αρχεία ü");
  std::string zip = dir.str() + "/Αρχεία ü/Δ ü.zip";
  ASSERT_EQ(Archive(Request(zip, {dir.str() + "/D/*.*"})).code, ZP_OK);
  dir.Write("D/second.txt", "second");
  auto update = Request(zip, {dir.str() + "/D/*.*"});
  update.update = true;
  auto outcome = Archive(update);
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  EXPECT_EQ(NamesIn(zip), (std::vector<std::string>{"D/first.txt", "D/second.txt"}));
}

// Freshen needs an existing archive to work on; without one the run fails with ZP_ERR_ARCHIVE, and
// the check below shows that no output file is created.
TEST(EngineOptions, FreshenWithoutAnArchiveFails) {
  TempDir dir;
  dir.Write("D/a.txt", "a");
  auto request = Request(dir.str() + "/out.zip", {dir.str() + "/D/*.*"});
  request.freshen = true;
  EXPECT_EQ(Archive(request).code, ZP_ERR_ARCHIVE);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.zip"));
}

}  // namespace
