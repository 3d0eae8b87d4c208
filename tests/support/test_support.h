// Shared helpers for the tests: a temporary fixture tree, running commands,
// and the independent archive readers (Python's zipfile, 7-Zip, bsdtar).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

namespace stdfs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const stdfs::path& path() const { return path_; }
  // The folder's path as UTF-8 text, the form the program takes paths in.
  std::string str() const;
  // Writes a file (making its folders) and returns its path.
  stdfs::path Write(const std::string& relative, const std::string& content) const;
  stdfs::path Folder(const std::string& relative) const;

 private:
  stdfs::path path_;
};

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program `argv[0]` built for this system (a test program or
// orlanvey-cli) with no shell, capturing standard output and error; in
// `workingFolder` when one is given.
CommandResult Run(const std::vector<std::string>& argv, const std::string& workingFolder = std::string());
// Runs a tool of the machine that builds the tests (python3, 7zz, bsdtar,
// sh).  Paths among the arguments must be given through ToolPath.  Under Wine
// the tools are Linux programs, started through a bridge that brings their
// exit status back.
CommandResult RunTool(const std::vector<std::string>& argv);
// The path as those tools see it (under Wine: the Linux path of a Windows one).
std::string ToolPath(const std::string& path);

// What the tests cannot do on this system, as the reason a test is skipped;
// empty text when they can.  Stopping a program as Ctrl+C or a termination
// request would; writing its standard output to a full device; giving it a
// pseudo-terminal.
std::string WhyNoStopSignals();
std::string WhyNoFullDevice();
std::string WhyNoPseudoTerminal();

enum class StopSignal { kInterrupt, kTerminate };
struct StoppedRun {
  std::string firstLine;  // standard output up to its first line break
  int exitCode = -1;      // -1: it could not be started
};
// Starts `argv` with standard error into the file `errFile`, waits for its
// first line of standard output, then sends `signal` and waits for the end.
StoppedRun RunStoppedAfterFirstLine(const std::vector<std::string>& argv, StopSignal signal,
                                    const stdfs::path& errFile);

// Where standard output goes in RunWithFailingOutput.
enum class FailingOutput { kFullDevice, kClosedPipe };
// Runs `argv` with standard output on a device that refuses every write,
// capturing standard error (in `err`).
CommandResult RunWithFailingOutput(const std::vector<std::string>& argv, FailingOutput output);
// The test program being run.
stdfs::path RunningProgram();

// Path text: UTF-8 from a path (path::string() gives the ANSI code page on
// Windows) and a path from UTF-8 text.
std::string Utf8(const stdfs::path& path);
stdfs::path PathOf(const std::string& utf8);
// Path text written by a test with '/' as the program writes it: with the
// native separator.
std::string Native(const std::string& text);
// Whether the system's file names ignore letter case (Windows).
bool NamesIgnoreLetterCase();
// The root of the file system in path text ("/", or a drive's "C:\").
std::string FileSystemRoot();

// What this system cannot show, as the reason a test is skipped; empty text
// when it can.  Symbolic links (Wine cannot make them), and POSIX permission
// bits and owners (Windows has neither).
std::string WhyNoLinks();
std::string WhyNoPosixModes();
// POSIX's reasons for a failure (strerror's texts, such as "File name too
// long"); Windows has reasons of its own.
std::string WhyNoPosixErrorTexts();
// Makes `link` a symbolic link to `target` (relative to the link's folder).
void MakeLink(const std::string& target, const stdfs::path& link);
// A file the engine finds in its folder listing but cannot read, whoever runs
// the test: a dangling link on POSIX, a file held open without sharing on
// Windows.
class UnreadableFile {
 public:
  explicit UnreadableFile(const stdfs::path& path);
  ~UnreadableFile();
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

 private:
  intptr_t handle_ = -1;
};
// Sets the permission bits of a file (where the system has them).
void SetMode(const stdfs::path& path, uint32_t mode);
// The permission bits of a file (0 where the system has none).
uint32_t ModeOf(const stdfs::path& path);
// Whether a ZIP entry's Unix mode says it is a folder.
bool IsFolderMode(uint32_t mode);
// Makes a file or folder hidden as the system's file manager means it: a
// name starting with '.' on POSIX (already given), the hidden attribute on
// Windows.
void MakeHidden(const stdfs::path& path);
// Modification time in seconds since 1970, read and set.
int64_t ModificationTime(const stdfs::path& path);
void SetModificationTime(const stdfs::path& path, int64_t seconds);
// Makes a file of `size` bytes without writing them (sparse where the file
// system can), then writes `tail` at its end.
bool MakeLargeFile(const stdfs::path& path, uint64_t size, const std::string& tail);

// Runs `body` in a forked child of this process as a user for whom
// permissions count: as root the child first becomes "nobody" (no exec, so
// the test binary need not be reachable by that user); otherwise it stays
// who it is.  `out` is what `body` returned, `exitCode` 0 unless the child
// died or could not drop its privileges.  `body` must not use test
// assertions; what it needs to report goes into its text.
CommandResult RunAsUnprivileged(const std::function<std::string()>& body);
// The user and group ids RunAsUnprivileged's child runs as.
bool RunsPrivileged();
constexpr unsigned kNobody = 65534;

struct ReadEntry {
  std::string name;
  uint64_t size = 0;
  uint32_t crc = 0;
  bool isFolder = false;
  uint32_t mode = 0;
  int64_t mtime = 0;
  bool utf8 = false;
  int method = 0;
  std::string extraHex;
};

// The entries as Python's zipfile reads them, every byte read and its CRC
// checked; fails the current test when zipfile cannot read the archive.
std::vector<ReadEntry> ReadWithPython(const std::string& archive);
// Entries by name.
std::map<std::string, ReadEntry> ByName(const std::vector<ReadEntry>& entries);
// Every entry's name as the bytes stored in the archive (read by zipfile,
// which decodes them; they are encoded back here), in archive order.
std::vector<std::string> RawNamesWithPython(const std::string& archive);
// Whether `7zz t` accepts the archive (every entry decompressed and checked).
bool SevenZipAccepts(const std::string& archive);
// Whether bsdtar lists and extracts every entry without error.
bool BsdtarAccepts(const std::string& archive);
// All three readers accept the archive.
void ExpectAllReadersAccept(const std::string& archive);

std::string ReadFile(const stdfs::path& path);
// `size` bytes that do not compress, the same for the same seed.
std::string RandomBytes(size_t size, unsigned seed);
std::string ReadFile(const std::string& utf8Path);
uint32_t Crc32Of(const std::string& data);
// Files in a folder whose name ends in ".tmp" (the engine's temporary files).
std::vector<std::string> TempFilesIn(const stdfs::path& folder);

}  // namespace testing_support
