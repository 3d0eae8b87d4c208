// orlanvey-cli's command line: what a run is asked to do.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

// One item of the folder list as given: a folder, every subfolder of a
// folder, or the sample folders.  Paths are absolute.
struct ListEntry {
  enum class Kind { kFolder, kSubfoldersOf, kSamples };
  Kind kind = Kind::kFolder;
  std::string path;
};

struct CliOptions {
  std::string output;  // absolute; empty when none was given
  std::vector<ListEntry> entries;
  bool quiet = false;
  bool verbose = false;
  bool forceProgress = false;
  bool noVerify = false;
  bool skipUnchanged = false;
  bool checkUnchanged = false;  // --skip-unchanged=check: also check every entry's data
  bool includeHidden = false;         // --hidden
  std::vector<std::string> excludes;  // -x/--exclude and --exclude-from, in order
  std::string report;   // absolute; empty for none
  std::string saveJob;  // absolute; empty for none
  std::vector<std::string> jobFiles;  // the job files read (--job), absolute
  bool nullSeparated = false;  // archive paths on standard output end in NUL, not a line break
  // Choices of how archives are made; unset ones take a job file's, then
  // the defaults.
  std::optional<int> level;            // 0 (store) to 12
  std::optional<unsigned> threads;     // compression threads, 1 or more
  std::optional<std::string> namePattern;
  bool dryRun = false;                 // plan and print, write nothing
  // Where the password comes from: never from the command line itself, and
  // never kept in a job file.
  enum class PasswordFrom { kNone, kPrompt, kFile, kStandardInput };
  PasswordFrom passwordFrom = PasswordFrom::kNone;
  std::string passwordFile;  // absolute, with kFile
};

// The highest compression level: libdeflate's slowest.
constexpr int kMaxLevel = 12;

enum class ParseResult { kRun, kHelp, kVersion, kUsageError };

// Reads the arguments (without the program name) in order.  A job file given
// with --job adds its folders where --job stands and supplies the output
// folder, report and options that the command line does not give.  On a
// usage error `problem` says what is wrong.
ParseResult ParseArguments(const std::vector<std::string>& args, CliOptions& options, std::string& problem);

// A path as the program keeps it: absolute (relative ones taken from
// `base`), "." and ".." parts resolved to the real folder names, separators
// collapsed, no final separator except at the root.
std::string AbsolutePath(const std::string& path, const std::string& base);

// Reads exclude patterns from `path`, one a line: empty lines and lines that
// start with '#' are skipped, a line's final CR is dropped.  False with
// `error` when the file cannot be read or holds an unusable pattern.
bool ReadExcludeFile(const std::string& path, std::vector<std::string>& patterns, std::string& error);

extern const char* const kUsage;

}  // namespace cli
