// Files that change, vanish or cannot be read while a run reads them, and
// folders that cannot be listed: every entry stays valid, and every file or
// folder left out or changed is named in a warning (result 1).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "message_text.h"
#include "zip32.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::Outcome;
using engine_test::ProgramNames;
using engine_test::Request;
using engine_test::SeamGuard;

// Builds exactly `size` bytes of text from lines of the form "line N of the log", with N drawn
// from a generator seeded by `seed`, so a seed always gives the same bytes. The last line is cut
// short to hit the size, and a size of 0 gives an empty string.
std::string Text(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out;
  while (out.size() < size) out += "line " + std::to_string(rng() % 100000) + " of the log\n";
  out.resize(size);
  return out;
}

// Searches all of the run's messages joined into one string, so the text can match anywhere in the
// output, as long as it does not span two messages.
bool Has(const Outcome& o, const std::string& text) { return o.Text().find(text) != std::string::npos; }

// Each case changes the file the first time any of its pieces is read, so
// every piece reads the changed file and the result does not depend on
// which worker comes first.
struct ChangeCase {
  const char* label;
  std::string content;
  size_t newSize;  // the file is cut to this size, or grows to it
  // A piece of text that must appear both in the printed warning and in the reason the caller's
  // account records.
  const char* warning;
};

TEST(ChangingFiles, EntryHoldsTheBytesReadAndTheChangeIsNamed) {
  // The 9 MiB files are the ones the labels call chunked; the 100000- and 1000-byte files are the
  // small ones.
  const size_t MiB = 1u << 20;
  const ChangeCase cases[] = {
      {"small text shrinks", Text(100000, 1), 50000, "shrank from 100000 to 50000 bytes"},
      {"small text is emptied", Text(100000, 2), 0, "shrank from 100000 to 0 bytes"},
      {"chunked text loses its last chunks", Text(9 * MiB, 3), 4 * MiB, "shrank from"},
      {"chunked text shrinks mid-chunk", Text(9 * MiB, 4), 5 * MiB + 77, "shrank from"},
      {"chunked noise (stored) shrinks", RandomBytes(9 * MiB, 5), 5 * MiB, "shrank from"},
      {"chunked text is emptied", Text(9 * MiB, 6), 0, "shrank from"},
      {"small text grows", Text(1000, 7), 5000, "grew while it was read; the archive holds its first 1000 bytes"},
      {"chunked text grows", Text(9 * MiB, 8), 10 * MiB, "grew while it was read"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    auto path = dir.Write("D/file", c.content).string();
    dir.Write("D/other.txt", "unchanged");
    std::mutex changing;  // no read passes until the change is made
    bool changed = false;
    // These are the bytes appended when the file grows. For "small text grows", 5000 - 1000 = 4000
    // bytes are appended; when the file shrinks the string is empty.
    std::string more = Text(c.newSize > c.content.size() ? c.newSize - c.content.size() : 0, 99);
    // The read hook gets every file read. Because it holds `changing` while it makes the change, a
    // second worker's read waits until the file has already been cut or extended.
    SeamGuard seam({nullptr, [&](const std::string& p, uint64_t, void*, size_t) -> int64_t {
                      std::lock_guard lock(changing);
                      // `std::exchange` returns the old flag, so only the first read of this file
                      // changes it, and reads of other.txt pass straight through.
                      if (p == path && !std::exchange(changed, true)) {
                        if (c.newSize < c.content.size()) {
                          EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(c.newSize)), 0);
                        } else {
                          // Appended, so that a read going on meanwhile sees the same first bytes.
                          std::ofstream(path, std::ios::binary | std::ios::app) << more;
                        }
                      }
                      return -1;  // then read the file itself
                    }});
    std::string zip = dir.str() + "/D.zip";
    auto request = Request(zip, {dir.str() + "/D/*.*"});
    // Two workers read the pieces of the chunked files at the same time; the mutex above keeps the
    // outcome independent of which one gets there first.
    request.workers = 2;
    Outcome outcome = Archive(request);
    EXPECT_EQ(outcome.code, ZP_WARN_SKIPPED) << outcome.Text();
    // The warning names the file by its full path, followed by a space.
    EXPECT_TRUE(Has(outcome, "warning: " + path + " ")) << outcome.Text();
    EXPECT_TRUE(Has(outcome, c.warning)) << outcome.Text();
    // The caller's account lists the file among the run's warnings, though
    // nothing was left out.
    ASSERT_EQ(outcome.warned.size(), 1u);
    EXPECT_EQ(outcome.warned[0].first, path);
    EXPECT_NE(outcome.warned[0].second.find(c.warning), std::string::npos) << outcome.warned[0].second;
    // The changed file is still archived, so nothing counts as left out even though a warning was
    // given.
    EXPECT_EQ(outcome.leftOut, 0u);
    ExpectAllReadersAccept(zip);
    // For a shrink, the expected bytes are the first `newSize` bytes. For growth, they are the
    // whole original content: 1000 bytes grown to 5000 still expect the original 1000.
    std::string expected = c.content.substr(0, std::min(c.newSize, c.content.size()));
    auto entries = ByName(ReadWithPython(zip));
    EXPECT_EQ(entries["D/file"].size, expected.size());
    EXPECT_EQ(entries["D/file"].crc, Crc32Of(expected));
    EXPECT_EQ(entries["D/other.txt"].crc, Crc32Of("unchanged"));
  }
}

TEST(ChangingFiles, FileThatVanishesBeforeItIsOpenedIsNamedAndLeftOut) {
  TempDir dir;
  auto gone = dir.Write("D/gone.txt", "soon gone").string();
  auto fifo = dir.Write("D/becomes-fifo.txt", "soon a FIFO").string();
  dir.Write("D/kept.txt", "kept");
  // The first hook runs before each OS call with the call kind and path. Returning 0 lets the call
  // go ahead, so the hook only changes the file system just before the engine opens each file.
  SeamGuard seam({[&](zp::os::Call call, const std::string& p) {
                    if (call == zp::os::Call::kOpen && p == gone) unlink(gone.c_str());
                    // Replaces the regular file with a FIFO at the same path, so the open finds
                    // something that is not a regular file.
                    if (call == zp::os::Call::kOpen && p == fifo && unlink(fifo.c_str()) == 0)
                      mkfifo(fifo.c_str(), 0644);
                    return 0;
                  },
                  nullptr});
  std::string zip = dir.str() + "/D.zip";
  Outcome outcome = Archive(Request(zip, {dir.str() + "/D/*.*"}));
  EXPECT_EQ(outcome.code, ZP_WARN_SKIPPED) << outcome.Text();
  EXPECT_TRUE(Has(outcome, "warning: cannot read " + gone + ": No such file or directory (left out)")) << outcome.Text();
  EXPECT_TRUE(Has(outcome, "warning: cannot read " + fifo + ": not a regular file (left out)")) << outcome.Text();
  ExpectAllReadersAccept(zip);
  auto entries = ByName(ReadWithPython(zip));
  // Only kept.txt is left; both files that changed at open time are absent.
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.count("D/kept.txt"), 1u);
}

TEST(ChangingFiles, FileRemovedAfterItWasOpenedIsArchivedWhole) {
  TempDir dir;
  // 9 MiB, so the file is read in more than one piece by the three workers.
  std::string content = Text(9u << 20, 11);
  auto path = dir.Write("D/removed.log", content).string();
  // An atomic is enough here, with no lock, because unlinking does not change the bytes that
  // already-open reads see.
  std::atomic<bool> removed{false};
  SeamGuard seam({nullptr, [&](const std::string& p, uint64_t, void*, size_t) -> int64_t {
                    // Every piece reads through the handle the first one opened.
                    if (p == path && !removed.exchange(true)) unlink(path.c_str());
                    return -1;
                  }});
  std::string zip = dir.str() + "/D.zip";
  auto request = Request(zip, {dir.str() + "/D/*.*"});
  request.workers = 3;
  Outcome outcome = Archive(request);
  // An unlinked file that is still open keeps its data on POSIX, so the run ends with no warning
  // and the entry holds every byte.
  EXPECT_EQ(outcome.code, ZP_OK) << outcome.Text();
  auto entries = ByName(ReadWithPython(zip));
  EXPECT_EQ(entries["D/removed.log"].size, content.size());
  EXPECT_EQ(entries["D/removed.log"].crc, Crc32Of(content));
}

TEST(ChangingFiles, FifoInTheFolderIsNamedAndLeftOut) {
  TempDir dir;
  dir.Write("D/a.txt", "a");
  // A named pipe in the listed folder. On POSIX, opening a FIFO for reading blocks until a writer
  // appears, so the run would hang if it tried to read this pipe.
  ASSERT_EQ(mkfifo((dir.path() / "D/pipe").c_str(), 0644), 0);
  std::string zip = dir.str() + "/D.zip";
  Outcome outcome = Archive(Request(zip, {dir.str() + "/D/*.*"}));
  EXPECT_EQ(outcome.code, ZP_WARN_SKIPPED) << outcome.Text();
  EXPECT_TRUE(Has(outcome, dir.str() + "/D/pipe: not a regular file (left out)")) << outcome.Text();
  EXPECT_EQ(ByName(ReadWithPython(zip)).count("D/a.txt"), 1u);
}

// Real permissions, so as root the run is made by "nobody" in a forked child.
TEST(ChangingFiles, UnreadableFileAndUnlistableSubfolderAreNamed) {
  TempDir dir;
  dir.Write("D/open.txt", "open");
  auto secret = dir.Write("D/secret.txt", "secret");
  dir.Write("D/Locked/inside.txt", "inside");
  dir.Write("D/Sub/deep.txt", "deep");
  std::filesystem::permissions(secret, std::filesystem::perms::none);
  std::filesystem::permissions(dir.path() / "D/Locked", std::filesystem::perms::none);
  std::string out = dir.Folder("out").string();
  // The output folder must be writable by the unprivileged child so that it can create the archive
  // there.
  std::filesystem::permissions(out, std::filesystem::perms::all);
  std::string zip = out + "/D.zip";
  CommandResult child = RunAsUnprivileged([&] {
    // The names are the placeholder, D's own pattern, and one pattern each for Locked and Sub.
    Outcome o = Archive(Request(zip, ProgramNames(dir.str() + "/D", {"Locked", "Sub"})));
    // The result code comes first, on a line of its own, so the parent can check it with the "1\n"
    // prefix.
    return std::to_string(o.code) + "\n" + o.Text();
  });
  // A nonzero exit means the child itself failed, not the archiving run.
  ASSERT_EQ(child.exitCode, 0) << child.out;
  EXPECT_EQ(child.out.substr(0, 2), "1\n") << child.out;
  EXPECT_NE(child.out.find("warning: cannot read " + secret.string() + ": Permission denied (left out)"),
            std::string::npos)
      << child.out;
  EXPECT_NE(child.out.find("warning: cannot list folder " + dir.str() + "/D/Locked: Permission denied (left out)"),
            std::string::npos)
      << child.out;
  ExpectAllReadersAccept(zip);
  auto entries = ByName(ReadWithPython(zip));
  EXPECT_EQ(entries.count("D/open.txt"), 1u);
  EXPECT_EQ(entries.count("D/Sub/deep.txt"), 1u);
  EXPECT_EQ(entries.count("D/secret.txt"), 0u);
}

// How each failed listing of a subfolder (or of the top folder) ends the run.
struct ListingCase {
  const char* label;
  // This is a path relative to the fixture; it is joined to the temporary folder to form the path
  // the seam compares against.
  std::string failing;  // the folder whose listing fails, below the fixture
  // The error number the seam returns for the listing.
  int error;
  int code;
  // `{}` is replaced by the failing folder's full path before the search.
  const char* message;
};

// Missing and forbidden folders are left out with a warning (result 1). An I/O error or a full
// disk ends the run with ZP_ERR_READ, and no archive is written.
TEST(ChangingFiles, FailedListingIsNamedOrFailsTheRun) {
  const ListingCase cases[] = {
      {"subfolder removed after the walk", "D/Sub", ENOENT, ZP_WARN_SKIPPED,
       "warning: cannot list folder {}: No such file or directory (left out)"},
      {"subfolder not allowed", "D/Sub", EACCES, ZP_WARN_SKIPPED,
       "warning: cannot list folder {}: Permission denied (left out)"},
      {"top folder not allowed", "D", EACCES, ZP_WARN_SKIPPED,
       "warning: cannot list folder {}: Permission denied (left out)"},
      {"I/O error on a subfolder", "D/Sub", EIO, ZP_ERR_READ,
       "error: cannot list folder {}: Input/output error; no archive was written"},
      {"disk full on the top folder", "D", ENOSPC, ZP_ERR_READ,
       "error: cannot list folder {}: No space left on device; no archive was written"},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.Write("D/top.txt", "top");
    dir.Write("D/Sub/low.txt", "low");
    // An archive already in place must survive a failed run byte for byte.
    dir.Write("out/D.zip", "older archive");
    std::string failing = dir.str() + "/" + c.failing;
    SeamGuard seam({[&](zp::os::Call call, const std::string& p) {
                      // Only the listing of the chosen folder fails; every other call goes ahead.
                      return call == zp::os::Call::kList && p == failing ? c.error : 0;
                    },
                    nullptr});
    std::string zip = dir.str() + "/out/D.zip";
    Outcome outcome = Archive(Request(zip, ProgramNames(dir.str() + "/D", {"Sub"})));
    EXPECT_EQ(outcome.code, c.code) << outcome.Text();
    std::string message = c.message;
    message.replace(message.find("{}"), 2, failing);
    EXPECT_TRUE(Has(outcome, message)) << outcome.Text();
    if (c.code == ZP_ERR_READ) {
      EXPECT_EQ(ReadFile(zip), "older archive");
      // Besides the old archive being intact, no other file, such as a temporary, may be left in
      // the output folder.
      EXPECT_EQ(engine_test::FilesIn(dir.str() + "/out"), std::vector<std::string>{"D.zip"});
      continue;
    }
    // What could be listed keeps its place below the top folder.
    auto entries = ByName(ReadWithPython(zip));
    // When D itself cannot be listed, its top.txt is missing, but the separate pattern for Sub
    // still archives low.txt under the D/ prefix.
    if (c.failing == "D") {
      EXPECT_EQ(entries.count("D/Sub/low.txt"), 1u) << "entries keep their folder prefix";
    } else {
      EXPECT_EQ(entries.count("D/top.txt"), 1u);
      EXPECT_EQ(entries.count("D/Sub/low.txt"), 0u);
    }
  }
}

TEST(OddNames, ArchiveKeepsTheBytesAndMessagesStayOneValidLineEach) {
  TempDir dir;
  // The names hold a newline, a backslash, bytes that are not valid UTF-8, a tab, and the two-byte
  // UTF-8 form of U+0085.
  const std::vector<std::string> names = {"new\nline.txt", "back\\slash.txt", std::string("bad\xff\xfe.txt"),
                                          "tab\there.txt", std::string("nel\xc2\x85.txt")};
  for (const std::string& n : names) dir.Write("D/" + n, n);
  std::string zip = dir.str() + "/D.zip";
  Outcome outcome = Archive(Request(zip, {dir.str() + "/D/*.*"}));
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  for (const std::string& m : outcome.messages) {
    // The first newline must be the last character, so each message is exactly one line.
    EXPECT_EQ(m.find('\n'), m.size() - 1) << "one line: " << m;
    // Escaping the message body again must leave it unchanged, so the body holds nothing that
    // still needs escaping.
    EXPECT_EQ(zp::EscapeForMessage(m.substr(0, m.size() - 1)), m.substr(0, m.size() - 1)) << "escaped: " << m;
  }
  EXPECT_TRUE(Has(outcome, "adding: D/new\\nline.txt")) << outcome.Text();
  EXPECT_TRUE(Has(outcome, "adding: D/bad\\xFF\\xFE.txt")) << outcome.Text();
  EXPECT_TRUE(Has(outcome, "adding: D/back\\slash.txt")) << outcome.Text();
  EXPECT_TRUE(Has(outcome, "adding: D/nel\\u0085.txt")) << outcome.Text();
  // The archive must hold each name's original bytes. Both lists are sorted because the entry
  // order is not what is being checked.
  std::vector<std::string> stored = RawNamesWithPython(zip);
  std::sort(stored.begin(), stored.end());
  std::vector<std::string> expected;
  for (const std::string& n : names) expected.push_back("D/" + n);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stored, expected);
  EXPECT_TRUE(SevenZipAccepts(zip));
}

TEST(OddTimes, TimesOutsideTheDosRangeAreClamped) {
  TempDir dir;
  struct Case {
    const char* name;
    int64_t mtime;
    // The fields are seconds, minutes, hours, day, month from 0, and years since 1900. An isdst of
    // -1 lets mktime decide whether daylight saving time applies.
    struct tm expected;  // local time the DOS fields hold
  };
  const Case cases[] = {
      {"D/1975.txt", 170000000, {0, 0, 0, 1, 0, 80, 0, 0, -1, 0, nullptr}},                 // 1975-05-22
      {"D/1969.txt", -1000000, {0, 0, 0, 1, 0, 80, 0, 0, -1, 0, nullptr}},                  // before 1970
      {"D/2200.txt", 7258118400, {58, 59, 23, 31, 11, 207, 0, 0, -1, 0, nullptr}},          // 2200-01-01
      {"D/far.txt", 253402300799, {58, 59, 23, 31, 11, 207, 0, 0, -1, 0, nullptr}},         // 9999-12-31
  };
  for (const Case& c : cases) {
    auto path = dir.Write(c.name, c.name);
    // UTIME_OMIT leaves the access time alone; only the modification time is set.
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(c.mtime), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << c.name;
  }
  std::string zip = dir.str() + "/D.zip";
  Outcome outcome = Archive(Request(zip, {dir.str() + "/D/*.*"}));
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  ExpectAllReadersAccept(zip);
  auto entries = ByName(ReadWithPython(zip));
  for (const Case& c : cases) {
    struct tm expected = c.expected;
    // mktime reads `expected` as local time, which matches how the DOS fields are compared.
    EXPECT_EQ(entries[c.name].mtime, static_cast<int64_t>(mktime(&expected))) << c.name;
  }
}

TEST(SourceFiles, ReadingLeavesTheirAccessTimeAlone) {
  TempDir dir;
  auto path = dir.Write("D/a.txt", Text(20000, 3));
  // An access time older than the modification time is one that a read
  // would update even on a file system mounted "relatime".
  struct timespec times[2] = {{1000000000, 0}, {1600000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  ASSERT_EQ(Archive(Request(dir.str() + "/D.zip", {dir.str() + "/D/*.*"})).code, ZP_OK);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The read must not have moved the access time away from the value set above.
  EXPECT_EQ(st.st_atime, 1000000000);
}

TEST(SourceFiles, ListingLeavesTheFoldersAccessTimeAlone) {
  TempDir dir;
  dir.Write("D/Sub/a.txt", "a");
  struct timespec times[2] = {{1000000000, 0}, {1600000000, 0}};
  // Both folders get an access time older than their modification time, for the same reason as in
  // the test above.
  for (const char* folder : {"/D", "/D/Sub"})
    ASSERT_EQ(utimensat(AT_FDCWD, (dir.str() + folder).c_str(), times, 0), 0) << folder;
  // Both patterns are named, so the run lists both folders.
  ASSERT_EQ(Archive(Request(dir.str() + "/D.zip", {dir.str() + "/D/*.*", dir.str() + "/D/Sub/*.*"})).code, ZP_OK);
  for (const char* folder : {"/D", "/D/Sub"}) {
    struct stat st {};
    ASSERT_EQ(stat((dir.str() + folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_atime, 1000000000) << folder;
  }
}

}  // namespace
