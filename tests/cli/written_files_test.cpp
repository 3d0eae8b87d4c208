// The report and job writers under injected faults: failing any create,
// write, flush, link or rename leaves the older file byte-identical and
// nothing of ours beside it, and names the failure; a writer killed outright
// leaves nothing that outlives the next write.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "cli/run_cli.h"
#include "core/run_report.h"
#include "fs/atomic_file.h"
#include "test_support.h"

namespace {

using namespace testing_support;
using fs::AtomicFileCall;

constexpr const char* kOlder = "the older file";

std::vector<std::string> NamesIn(const stdfs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : stdfs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets the fault hook for one scope.
struct Faults {
  explicit Faults(std::function<int(AtomicFileCall)> fail) { fs::SetAtomicFileFaults(std::move(fail)); }
  ~Faults() { fs::SetAtomicFileFaults(nullptr); }
};

// One writer: writes `path`, returns whether it succeeded and what it said.
using Writer = std::function<bool(const std::string& path, std::string& said)>;

bool WriteReport(const std::string& path, std::string& said) {
  core::RunAccount account;
  account.outputFolder = "/out";
  core::FolderOutcome made;
  made.folder = "/src/Photos";
  made.archivePath = "/out/Photos.zip";
  account.folders.push_back(made);
  return core::WriteReport(path, account, "", said);
}

bool SaveJob(const std::string& path, std::string& said) {
  testing::internal::CaptureStderr();
  int code = cli::RunCli({"-o", "/out", "/src/Photos", "--save-job", path});
  said = testing::internal::GetCapturedStderr();
  return code == cli::kExitOk;
}

// Fails the k-th call of each kind in turn, with unnamed files and without,
// until the k-th call is past the last one of its kind; returns the count
// of failing writes, each of which must have held.
int Sweep(const Writer& writer, const std::string& file, const std::string& failureText) {
  int held = 0;
  const AtomicFileCall calls[] = {AtomicFileCall::kCreateUnnamed, AtomicFileCall::kCreateNamed,
                                  AtomicFileCall::kWrite,         AtomicFileCall::kFlush,
                                  AtomicFileCall::kLink,          AtomicFileCall::kRename};
  for (bool unnamed : {true, false}) {
    for (AtomicFileCall failing : calls) {
      for (int k = 1;; ++k) {
        if (k >= 100) {
          ADD_FAILURE() << "the sweep never reached a complete write";
          return held;
        }
        TempDir dir;
        std::string path = Utf8(dir.Write(file, kOlder));
        int seen = 0;
        std::string said;
        bool ok;
        {
          Faults faults([&](AtomicFileCall call) {
            if (call == AtomicFileCall::kCreateUnnamed && !unnamed) return EOPNOTSUPP;
            return call == failing && ++seen == k ? EIO : 0;
          });
          ok = writer(path, said);
        }
        std::string label = std::string(unnamed ? "unnamed" : "named") + ", call " +
                            std::to_string(static_cast<int>(failing)) + " #" + std::to_string(k);
        if (ok) {
          EXPECT_NE(ReadFile(path), kOlder) << label;
          EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{file}) << label;
          break;
        }
        ++held;
        EXPECT_EQ(ReadFile(path), kOlder) << label << ": the older file changed";
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{file}) << label << ": something of ours was left";
        EXPECT_NE(said.find(failureText), std::string::npos) << label << ": " << said;
        EXPECT_NE(said.find(std::strerror(EIO)), std::string::npos) << label << ": " << said;
      }
    }
  }
  return held;
}

TEST(WrittenFiles, EveryFailingCallOfTheReportAndJobWritersKeepsTheOlderFile) {
  int report = Sweep(WriteReport, "run.json", "");
  int job = Sweep(SaveJob, "job.json", "orlanvey-cli: cannot write the job file ");
  // Each kind of call fails at least once in each way of writing.
  EXPECT_GE(report, 8);
  EXPECT_GE(job, 8);
  std::printf("report and job write-fault sweep: %d and %d failing writes held\n", report, job);
}

// A writer killed at its flush, in a child process.
void KillWriterAtFlush(const std::string& path, bool unnamed) {
  pid_t pid = fork();
  if (pid == 0) {
    fs::SetAtomicFileFaults([&](AtomicFileCall call) {
      if (call == AtomicFileCall::kCreateUnnamed && !unnamed) return EOPNOTSUPP;
      if (call == AtomicFileCall::kFlush) raise(SIGKILL);
      return 0;
    });
    std::string said;
    WriteReport(path, said);
    _exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(WrittenFiles, AKilledWriterLeavesNothingThatOutlivesTheNextWrite) {
  TempDir dir;
  std::string path = Utf8(dir.Write("run.csv", kOlder));
  // Another program's files of our very pattern, unlocked but unmarked, and
  // a temporary whose writer lives, are never removed.
  dir.Write(".run.csv.0badf00d.tmp", "another program's");
  dir.Write(".backup.zip.0badf00d.tmp", "another program's");
  for (int i = 0; i < 3; ++i) KillWriterAtFlush(path, true);
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{".backup.zip.0badf00d.tmp", ".run.csv.0badf00d.tmp",
                                                           "run.csv"}));
  for (int i = 0; i < 3; ++i) KillWriterAtFlush(path, false);
  // Only the last killed writer's file is there: each write removed the one before.
  EXPECT_EQ(NamesIn(dir.path()).size(), 4u);
  EXPECT_EQ(ReadFile(path), kOlder);
  std::string said;
  ASSERT_TRUE(WriteReport(path, said)) << said;
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{".backup.zip.0badf00d.tmp", ".run.csv.0badf00d.tmp",
                                                           "run.csv"}));
  EXPECT_EQ(ReadFile(dir.path() / ".run.csv.0badf00d.tmp"), "another program's");
}

}  // namespace
