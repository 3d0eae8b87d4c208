// orlanvey-cli on what only Windows has: network and literal paths, reparse
// points that are no links, read-only files, 8.3 short names, the console's
// code page.  Run under Wine by `make test-windows`.
#include <windows.h>
#include <winioctl.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "fs/utf8_path.h"
#include "test_support.h"

namespace {

using namespace testing_support;

CommandResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), CLI_PATH);
  return Run(args);
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

class CliWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("src/Photos/a.txt", "a");
    dir_.Write("src/Photos/Trips/b.txt", "b");
    out_ = Native(Utf8(dir_.Folder("out")));
    src_ = Native(dir_.str() + "/src");
  }
  TempDir dir_;
  std::string out_;
  std::string src_;
};

// Wine reaches \\server\share through $WINEPREFIX/dosdevices/unc/server/share;
// a link there makes a share of the test's folder.  Empty text when the test
// does not run under Wine.
std::string MakeShare(const std::string& folder, const std::string& server) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr || ToolPath(folder) == folder) return "";
  std::string units = std::string(prefix) + "/dosdevices/unc/" + server;
  CommandResult r = RunTool({"sh", "-c", "mkdir -p \"$1\" && ln -sfn \"$2\" \"$1/share\"", "sh", units, ToolPath(folder)});
  return r.exitCode == 0 ? "\\\\" + server + "\\share" : "";
}

// Network paths and the literal \\?\ form on the command line, in a job file
// and as the output folder: neither becomes a path on the current drive.
TEST_F(CliWindows, NetworkAndLiteralPathsWorkEverywhereAPathEnters) {
  std::string share = MakeShare(dir_.str(), "orlanvey-test");
  if (share.empty()) GTEST_SKIP() << "no network share to test with outside Wine";
  auto r = Cli({"-o", share + "\\out", share + "\\src\\Photos"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, share + "\\out\\Photos.zip\n");
  EXPECT_EQ(ByName(ReadWithPython(out_ + "\\Photos.zip")).count("Photos/Trips/b.txt"), 1u);

  auto literal = Cli({"-o", "\\\\?\\" + out_, "\\\\?\\" + src_ + "\\Photos\\"});
  EXPECT_EQ(literal.exitCode, 0) << literal.err;
  EXPECT_EQ(literal.out, "\\\\?\\" + out_ + "\\Photos.zip\n");

  // A job file: its folders and output folder as a network path.
  std::string job = dir_.str() + "\\job.json";
  std::string escapedShare;
  for (char c : share) escapedShare += c == '\\' ? std::string("\\\\") : std::string(1, c);
  std::ofstream(fs::PathFromUtf8(job)) << "{\"orlanvey-job\": 1, \"output\": \"" << escapedShare
                                       << "\\\\out\", \"folders\": [\"" << escapedShare << "\\\\src\\\\Photos\"]}";
  auto fromJob = Cli({"--job", job});
  EXPECT_EQ(fromJob.exitCode, 0) << fromJob.err << ReadFile(job);
  EXPECT_EQ(fromJob.out, share + "\\out\\Photos.zip\n");
}

// The archive takes the folder's name as the file system keeps it: typed in
// other letter case or as its 8.3 short name, "Photos of 2024" still gives
// "Photos of 2024.zip" holding "Photos of 2024/...".
TEST_F(CliWindows, ArchiveIsNamedAfterTheFoldersRealName) {
  dir_.Write("src/Photos of 2024/c.txt", "c");
  auto r = Cli({"-o", out_, src_ + "\\PHOTOS OF 2024", src_ + "\\photos"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, out_ + "\\Photos of 2024.zip\n" + out_ + "\\Photos.zip\n");
  EXPECT_EQ(ByName(ReadWithPython(out_ + "\\Photos of 2024.zip")).count("Photos of 2024/c.txt"), 1u);

  wchar_t shortName[MAX_PATH];
  std::wstring full = fs::PathFromUtf8(src_ + "\\Photos of 2024").wstring();
  ASSERT_GT(GetShortPathNameW(full.c_str(), shortName, MAX_PATH), 0u);
  std::string typed = Utf8(stdfs::path(shortName));
  ASSERT_NE(typed, src_ + "\\Photos of 2024");
  stdfs::remove(fs::PathFromUtf8(out_ + "\\Photos of 2024.zip"));
  auto fromShort = Cli({"-o", out_, typed});
  EXPECT_EQ(fromShort.exitCode, 0) << fromShort.err;
  EXPECT_EQ(fromShort.out, out_ + "\\Photos of 2024.zip\n") << typed;
}

// Windows refuses to replace a read-only file: the run says which archive
// and why, and the older archive is kept.
TEST_F(CliWindows, ReadOnlyOlderArchiveIsKeptAndNamed) {
  ASSERT_EQ(Cli({"-o", out_, src_ + "\\Photos"}).exitCode, 0);
  std::string archive = out_ + "\\Photos.zip";
  std::string before = ReadFile(archive);
  std::wstring wide = fs::PathFromUtf8(archive).wstring();
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  dir_.Write("src/Photos/new.txt", "new");
  auto r = Cli({"-o", out_, src_ + "\\Photos"});
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (r.exitCode == 0 && UnderWine()) GTEST_SKIP() << "Wine replaces a read-only file where Windows refuses";
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("cannot write the archive " + archive + ": the older archive there is read-only and was "
                       "kept as it was"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(archive), before);
}

// Marks `folder` as a reparse point with `tag` (a tag of Microsoft's, with a
// GUID buffer of no data).  False when the system refuses.
bool SetReparseTag(const std::string& folder, DWORD tag) {
  HANDLE h = CreateFileW(fs::PathFromUtf8(folder).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  REPARSE_GUID_DATA_BUFFER buffer{};
  buffer.ReparseTag = tag;
  buffer.ReparseDataLength = 0;
  DWORD done = 0;
  BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &buffer, REPARSE_GUID_DATA_BUFFER_HEADER_SIZE, nullptr, 0,
                            &done, nullptr);
  CloseHandle(h);
  return ok != 0;
}

// A cloud placeholder folder (OneDrive's files on demand) is an ordinary
// folder: its files are archived, not skipped as a link's.
TEST_F(CliWindows, CloudPlaceholderFoldersAreArchived) {
  dir_.Write("src/Photos/Cloud/c.txt", "c");
  constexpr DWORD kCloudTag = 0x9000601A;  // IO_REPARSE_TAG_CLOUD_6
  if (!SetReparseTag(src_ + "\\Photos\\Cloud", kCloudTag))
    GTEST_SKIP() << "this system makes no reparse point of a cloud tag (Wine keeps only links)";
  auto r = Cli({"-o", out_, src_ + "\\Photos"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ByName(ReadWithPython(out_ + "\\Photos.zip")).count("Photos/Cloud/c.txt"), 1u);
}

// The report's start time carries the offset of the system's zone (the
// tests run with TZ=Europe/Berlin: +01:00 or +02:00), not the C runtime's
// reading of TZ.
TEST_F(CliWindows, ReportStartTimeHasTheSystemZonesOffset) {
  std::string report = dir_.str() + "\\run.json";
  ASSERT_EQ(Cli({"-o", out_, src_ + "\\Photos", "--report", report}).exitCode, 0);
  std::smatch m;
  std::string text = ReadFile(report);
  ASSERT_TRUE(std::regex_search(text, m, std::regex("\"started\": \"([^\"]*)\""))) << text;
  EXPECT_TRUE(std::regex_match(m[1].str(), std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"
                                                      "\\+0[12]:00")))
      << m[1].str();
}

// The console's code page is the shell's: it is back as it was when the
// program ends.
TEST(CliConsole, CodePageIsRestoredOnExit) {
  bool allocated = false;
  if (GetConsoleOutputCP() == 0 || GetConsoleWindow() == nullptr) allocated = AllocConsole() != 0;
  if (!SetConsoleOutputCP(850)) GTEST_SKIP() << "no console to run the program in";
  auto r = Cli({"--version"});
  UINT after = GetConsoleOutputCP();
  if (allocated) FreeConsole();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(after, 850u);
}

}  // namespace
