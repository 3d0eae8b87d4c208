// A run that fails anywhere on the way to the archive's name leaves the
// older archive byte-identical and nothing of ours in the output folder, and
// says what failed; a run killed outright leaves nothing that survives the
// next run.
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "pathrules.h"
#include "zip32.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::FilesIn;
using engine_test::Outcome;
using engine_test::Request;
using engine_test::SeamGuard;
using zp::os::Call;

constexpr const char* kOlder = "older archive bytes";

class WriteFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("D/small.txt", "small");
    dir_.Write("D/Sub/text.txt", std::string(70000, 't'));
    // Noise over the sink's 1 MiB buffer, so the file takes several writes.
    std::mt19937 rng(5);
    std::string noise(3u << 20, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    dir_.Write("D/noise.bin", noise);
    out_ = dir_.Folder("out").string();
    zip_ = out_ + "/D.zip";
    dir_.Write("out/D.zip", kOlder);
  }
  zp::ArchiveRequest Run() const {
    auto r = Request(zip_, {dir_.str() + "/D/*.*", dir_.str() + "/D/Sub/*.*"});
    r.workers = 2;
    return r;
  }
  // The older archive as it was and nothing else in the output folder.
  void ExpectNothingChanged(const std::string& label) const {
    EXPECT_EQ(ReadFile(zip_), kOlder) << label << ": the older archive changed";
    EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"D.zip"}) << label;
  }
  TempDir dir_;
  std::string out_;
  std::string zip_;
};

TEST_F(WriteFaults, EveryWriteOfTheSinkMayFail) {
  int failedRuns = 0;
  for (uint64_t k = 1;; ++k) {
    ASSERT_LT(k, 10000u) << "the sweep never reached a complete archive";
    zp::RunHooks hooks;
    hooks.failWriteNumber = k;
    Outcome outcome = Archive(Run(), hooks);
    if (outcome.code == ZP_OK) break;  // k is past the last write
    ++failedRuns;
    ASSERT_EQ(outcome.code, ZP_ERR_WRITE) << "write " << k << ": " << outcome.Text();
    EXPECT_NE(outcome.Text().find("error: cannot write the archive " + zip_ + ": "), std::string::npos)
        << outcome.Text();
    EXPECT_NE(outcome.Text().find("injected write failure"), std::string::npos) << outcome.Text();
    ExpectNothingChanged("write " + std::to_string(k));
  }
  // At least a header and its completion for each of the four entries, the
  // directory and the end record.
  EXPECT_GE(failedRuns, 2 * 4 + 2) << "the sweep missed writes";
  std::printf("sink write-fault sweep: %d failing runs, one complete\n", failedRuns);
  ExpectAllReadersAccept(zip_);
}

TEST_F(WriteFaults, EveryWriteOfTheOsLayerMayFail) {
  int failedRuns = 0;
  for (int k = 1;; ++k) {
    ASSERT_LT(k, 1000) << "the sweep never reached a complete archive";
    int calls = 0;
    for (bool unnamed : {true, false}) {
      SeamGuard seam({[&](Call call, const std::string&) {
                        if (call == Call::kCreateUnnamed && !unnamed) return EOPNOTSUPP;
                        return call == Call::kWrite && ++calls == k ? ENOSPC : 0;
                      },
                      nullptr});
      calls = 0;
      Outcome outcome = Archive(Run());
      if (outcome.code == ZP_OK) {
        std::printf("OS write-fault sweep: %d failing runs, one complete\n", failedRuns);
        ExpectAllReadersAccept(zip_);
        return;
      }
      ++failedRuns;
      ASSERT_EQ(outcome.code, ZP_ERR_WRITE) << "OS write " << k << ": " << outcome.Text();
      EXPECT_NE(outcome.Text().find("No space left on device"), std::string::npos) << outcome.Text();
      ExpectNothingChanged("OS write " + std::to_string(k) + (unnamed ? "" : ", named temporary"));
    }
  }
}

// One failing call of the OS layer, on its own.
struct CallCase {
  const char* label;
  Call call;
  int error;
  bool namedTemporary;  // unnamed files refused, as on file systems without them
  const char* message;
};

TEST_F(WriteFaults, EachStepTowardsTheNameMayFail) {
  const CallCase cases[] = {
      {"creating the unnamed file", Call::kCreateUnnamed, EACCES, false,
       "error: cannot create the archive {}: Permission denied"},
      {"creating the named file", Call::kCreateNamed, EROFS, true,
       "error: cannot create the archive {}: Read-only file system"},
      {"flushing the file", Call::kFlush, EIO, false, "error: cannot write the archive {}: Input/output error"},
      {"flushing the named file", Call::kFlush, EIO, true, "error: cannot write the archive {}: Input/output error"},
      {"naming the unnamed file", Call::kLink, EMLINK, false, "error: cannot write the archive {}: Too many links"},
      {"renaming", Call::kRename, EXDEV, false, "error: cannot write the archive {}: Invalid cross-device link"},
      {"renaming the named file", Call::kRename, EIO, true, "error: cannot write the archive {}: Input/output error"},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.label);
    SeamGuard seam({[&](Call call, const std::string&) {
                      if (call == Call::kCreateUnnamed && c.namedTemporary) return EOPNOTSUPP;
                      return call == c.call ? c.error : 0;
                    },
                    nullptr});
    Outcome outcome = Archive(Run());
    EXPECT_EQ(outcome.code, ZP_ERR_WRITE) << outcome.Text();
    std::string message = c.message;
    message.replace(message.find("{}"), 2, zip_);
    EXPECT_NE(outcome.Text().find(message), std::string::npos) << outcome.Text();
    ExpectNothingChanged(c.label);
  }
}

// The engine's own listing of a folder, opened or read, failing once with
// each kind of error: "not there" and "not allowed" leave the folder out and
// name it (as a folder), an interrupted call is made again, and anything else
// keeps the older archive.
TEST_F(WriteFaults, EachFailingListingIsNamedRetriedOrKeepsTheOlderArchive) {
  const std::string sub = dir_.str() + "/D/Sub";
  for (Call listCall : {Call::kList, Call::kListRead}) {
    for (int error : {EIO, ENOMEM, EINTR, ENOENT, EACCES}) {
      SCOPED_TRACE(std::string(listCall == Call::kList ? "opening " : "reading ") + std::strerror(error));
      dir_.Write("out/D.zip", kOlder);
      int calls = 0;
      SeamGuard seam({[&](Call call, const std::string& path) {
                        return call == listCall && path == sub && ++calls == 1 ? error : 0;
                      },
                      nullptr});
      Outcome outcome = Archive(Run());
      if (error == EINTR) {
        EXPECT_EQ(outcome.code, ZP_OK) << outcome.Text();
        EXPECT_EQ(ByName(ReadWithPython(zip_)).count("D/Sub/text.txt"), 1u);
      } else if (error == ENOENT || error == EACCES) {
        EXPECT_EQ(outcome.code, ZP_WARN_SKIPPED) << outcome.Text();
        EXPECT_NE(outcome.Text().find("warning: 1 folder was left out; the archive was made without it"),
                  std::string::npos)
            << outcome.Text();
        ASSERT_EQ(outcome.warned.size(), 1u);
        EXPECT_EQ(outcome.warned[0].first, sub);
        ExpectAllReadersAccept(zip_);
      } else {
        EXPECT_EQ(outcome.code, ZP_ERR_READ) << outcome.Text();
        EXPECT_NE(outcome.Text().find("cannot list folder " + sub + ": " + std::strerror(error)), std::string::npos)
            << outcome.Text();
        ExpectNothingChanged(std::strerror(error));
      }
    }
  }
}

TEST_F(WriteFaults, FailedFolderFlushAfterTheRenameIsAWarning) {
  SeamGuard seam({[](Call call, const std::string&) { return call == Call::kFlushFolder ? EIO : 0; }, nullptr});
  Outcome outcome = Archive(Run());
  EXPECT_EQ(outcome.code, ZP_WARN_SKIPPED) << outcome.Text();
  EXPECT_NE(outcome.Text().find("warning: the archive " + zip_ +
                                " was written, but its folder could not be flushed to disk (Input/output error); "
                                "it may not survive a power cut"),
            std::string::npos)
      << outcome.Text();
  ExpectAllReadersAccept(zip_);
  EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"D.zip"});
}

TEST_F(WriteFaults, ExceptionInAWorkerEndsTheRunWithAnInternalError) {
  // Pieces in archive order: 0 noise.bin, 1 small.txt, 2 to 4 the three
  // chunks of zz-chunked.log (while its first chunk is judged the others
  // wait for it), 5 Sub/text.txt.
  dir_.Write("D/zz-chunked.log", std::string(9u << 20, 'c'));
  for (size_t throwing : {size_t{0}, size_t{2}, size_t{3}}) {
    SCOPED_TRACE(throwing);
    zp::RunHooks hooks;
    hooks.onPiece = [throwing](size_t piece) {
      if (piece == throwing) throw std::bad_alloc();
    };
    Outcome outcome = Archive(Run(), hooks);
    EXPECT_EQ(outcome.code, ZP_ERR_INTERNAL) << outcome.Text();
    EXPECT_NE(outcome.Text().find("error: internal failure while compressing: out of memory; no archive was written"),
              std::string::npos)
        << outcome.Text();
    ExpectNothingChanged("worker exception");
  }
  // A compressor that cannot be made (libdeflate has no level 13).
  auto request = Run();
  request.level = 13;
  Outcome outcome = Archive(request);
  EXPECT_EQ(outcome.code, ZP_ERR_INTERNAL) << outcome.Text();
  ExpectNothingChanged("no compressor");
}

// Runs the engine in a child that the test kills with SIGKILL once the run
// is under way (it has sent its first message and then waits for ever).
void KillDuringRun(const zp::ArchiveRequest& request, bool namedTemporary) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    zp::os::Seam seam{[&](Call call, const std::string&) {
                        return call == Call::kCreateUnnamed && namedTemporary ? EOPNOTSUPP : 0;
                      },
                      nullptr};
    zp::os::SetSeam(&seam);
    zp::Reporter reporter([&](const std::string&) {
      if (write(ready[1], "x", 1) != 1) _exit(3);
      for (;;) pause();
      return true;
    });
    zp::RunArchive(request, reporter);
    _exit(2);
  }
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child never started its run";
  close(ready[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
}

TEST_F(WriteFaults, KilledRunLeavesNothingThatOutlivesTheNextRun) {
  for (int i = 0; i < 5; ++i) KillDuringRun(Run(), false);
  ExpectNothingChanged("killed with unnamed temporaries");

  // Without unnamed files a killed run leaves its named temporary, which the
  // next run into the folder removes: after three kills only the last one's
  // is there.
  for (int i = 0; i < 3; ++i) KillDuringRun(Run(), true);
  std::vector<std::string> left = FilesIn(out_);
  ASSERT_EQ(left.size(), 2u) << "the last killed run's temporary and the older archive";
  EXPECT_TRUE(zp::os::IsTemporaryName(left[0], "D.zip")) << left[0];
  EXPECT_EQ(ReadFile(out_ + "/" + left[0]).substr(0, pathrules::kTemporaryMarkerSize), pathrules::kTemporaryMarker)
      << "a temporary carries our marker while it is written";
  EXPECT_EQ(ReadFile(zip_), kOlder);

  // A temporary whose writer is alive (it holds the lock) is left alone,
  // marker or not.
  std::string live = out_ + "/" + zp::os::TemporaryName("Other.zip", 0xC0FFEE);
  int liveFd = open(live.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(liveFd, 0);
  ASSERT_EQ(flock(liveFd, LOCK_EX), 0);
  ASSERT_EQ(write(liveFd, pathrules::kTemporaryMarker, pathrules::kTemporaryMarkerSize),
            static_cast<ssize_t>(pathrules::kTemporaryMarkerSize));
  // Files that only look similar are not ours; nor is another program's file
  // of our very pattern that carries no marker, lock or not.
  dir_.Write("out/.notes.txt.0000abcd.tmp", "a user's file");
  dir_.Write("out/.D.zip.tmp", "a user's file");
  dir_.Write("out/.backup.zip.0badf00d.tmp", "another program's temporary");
  dir_.Write("out/.D.zip.12345678.tmp", std::string(pathrules::kTemporaryMarker).substr(0, 15));

  // A run without unnamed files: the killed run's file goes, the archive is
  // right in every reader.
  {
    SeamGuard seam({[](Call call, const std::string&) { return call == Call::kCreateUnnamed ? EOPNOTSUPP : 0; },
                    nullptr});
    Outcome outcome = Archive(Run());
    ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  }
  ExpectAllReadersAccept(zip_);
  std::vector<std::string> expected{".D.zip.tmp", ".notes.txt.0000abcd.tmp", zp::os::TemporaryName("Other.zip", 0xC0FFEE),
                                    ".backup.zip.0badf00d.tmp", ".D.zip.12345678.tmp", "D.zip"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(out_), expected);
  close(liveFd);
}

TEST(TemporaryNames, OnlyOurOwnPatternIsRecognised) {
  struct Row {
    std::string name;
    bool ours;
  };
  const Row rows[] = {
      {zp::os::TemporaryName("D.zip", 0x1234abcd), true},
      {".Photos (2).ZIP.0badc0de.tmp", true},
      {".archive.bin.0badc0de.tmp", true},  // the archive's own name, whatever it ends in
      {".other.bin.0badc0de.tmp", false},
      {"D.zip.0badc0de.tmp", false},
      {".D.zip.0badc0d.tmp", false},
      {".D.zip.0badc0dx.tmp", false},
      {".D.zip.0badc0de.tmp.bak", false},
      {"..0badc0de.tmp", false},
  };
  for (const Row& r : rows) EXPECT_EQ(zp::os::IsTemporaryName(r.name, "archive.bin"), r.ours) << r.name;
  EXPECT_TRUE(zp::os::IsTemporaryName(zp::os::TemporaryName("archive.bin", 7), "archive.bin"));
}

}  // namespace

namespace {

// A named temporary keeps the marker on disk in place of its first bytes
// while it is written, whatever the pattern of writes and seeks; reads see
// the bytes written, and the committed file holds exactly them.
TEST(MarkedTemporary, WritesSeeksAndReadsAroundTheMarkedStart) {
  SeamGuard seam({[](Call call, const std::string&) { return call == Call::kCreateUnnamed ? EOPNOTSUPP : 0; },
                  nullptr});
  for (const std::vector<size_t>& pieces :
       std::vector<std::vector<size_t>>{{16, 40}, {3, 5, 8, 30}, {100}, {5}, {15, 1, 1}}) {
    TempDir dir;
    const std::string path = dir.str() + "/a.zip";
    std::string expected;
    zp::os::OutputFile file;
    std::string error;
    ASSERT_TRUE(file.CreateBeside(path, error)) << error;
    for (size_t n : pieces) {
      std::string piece;
      for (size_t i = 0; i < n; ++i) piece += static_cast<char>('a' + (expected.size() + i) % 26);
      ASSERT_TRUE(file.Write(piece.data(), piece.size(), error)) << error;
      expected += piece;
    }
    std::vector<std::string> names = FilesIn(dir.str());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ReadFile(dir.str() + "/" + names[0]).substr(0, pathrules::kTemporaryMarkerSize),
              std::string(pathrules::kTemporaryMarker).substr(0, pathrules::kTemporaryMarkerSize));
    // A patch over the start, as a header rewritten once its sizes are known.
    ASSERT_TRUE(file.Seek(2, error)) << error;
    ASSERT_TRUE(file.Write("XY", 2, error)) << error;
    expected.replace(2, 2, "XY");
    ASSERT_TRUE(file.Seek(expected.size(), error)) << error;
    std::string back(expected.size(), '\0');
    ASSERT_TRUE(file.ReadAt(0, back.data(), back.size(), error)) << error;
    EXPECT_EQ(back, expected);
    std::string folderError;
    ASSERT_TRUE(file.CommitAs(path, error, folderError)) << error;
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(FilesIn(dir.str()), std::vector<std::string>{"a.zip"});
  }
}

}  // namespace
