#include "arguments.h"

#include <filesystem>

#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/utf8_path.h"
#include "job_file.h"
#include "pathrules.h"

namespace cli {

const char* const kUsage =
    "Usage: orlanvey-cli -o OUTPUT [OPTION]... [FOLDER]...\n"
    "Writes one ZIP archive per listed folder into OUTPUT, named after the folder.\n"
    "\n"
    "The folder list:\n"
    "  FOLDER                 add one folder (the same folder twice is listed once)\n"
    "  --subfolders-of DIR    add every subfolder of DIR, at every depth\n"
    "  --samples              add the three sample folders\n"
    "  --job FILE             add the folders of a job file, and take its output\n"
    "                         folder, report and options unless given here\n"
    "\n"
    "Options:\n"
    "  -o, --output OUTPUT    the folder the archives are written to\n"
    "  --report FILE          write the run's account to FILE: JSON when FILE ends\n"
    "                         in .json, CSV otherwise (also when the run fails or\n"
    "                         is stopped)\n"
    "  --save-job FILE        write a job file from these arguments and exit\n"
    "  --no-verify            do not read each new archive back before it replaces\n"
    "                         the older one\n"
    "  --skip-unchanged       leave an archive that already holds exactly the\n"
    "                         folder's files as it is\n"
    "  -q, --quiet            show errors only\n"
    "  -v, --verbose          also show a line for every entry archived\n"
    "  --progress             show the progress line even when standard error is\n"
    "                         not a terminal\n"
    "  -h, --help             show this help\n"
    "  --version              show the version\n"
    "\n"
    "Standard output gets one line per archive (its path); messages, the progress\n"
    "line and a closing summary go to standard error.  Two folders with the same\n"
    "name get \"NAME.zip\" and \"NAME (2).zip\".\n"
    "\n"
    "Exit status:\n"
    "  0    every folder was archived, or its archive was already up to date\n"
    "  1    some folder failed or was archived with files left out, or standard\n"
    "       output or the report could not be written\n"
    "  2    usage error, unreadable job file, or missing output folder\n"
    "  130  interrupted (SIGINT); 143 terminated (SIGTERM): the archive being\n"
    "       written is abandoned and its older version kept\n";

namespace {

// Options that take a value, as "-o VALUE", "--output VALUE" or "--output=VALUE".
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& longName, const char* shortName,
               std::string& value, bool& needsValue) {
  const std::string& arg = args[i];
  if (arg == longName || (shortName != nullptr && arg == shortName)) {
    if (i + 1 >= args.size()) {
      needsValue = true;
      return false;
    }
    value = args[++i];
    return true;
  }
  if (arg.rfind(longName + "=", 0) == 0) {
    value = arg.substr(longName.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

std::string AbsolutePath(const std::string& path, const std::string& base) {
  namespace stdfs = std::filesystem;
  if (path.empty()) return path;
  if (fs::kNativeSeparator == '\\' && path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
      (path[1] == '\\' || path[1] == '/')) {
    // A network path (\\server\share\...) or the literal form (\\?\C:\...) is
    // absolute; the C++ library takes neither for one, and its joining and
    // tidying would make them paths on the current drive.
    std::string text = fs::CollapseSeparators(fs::ToNativeSeparators(path));
    while (text.size() > 1 && text.back() == fs::kNativeSeparator && fs::SplitAtSeparator(text).size() > 5)
      text.pop_back();
    return text;
  }
  stdfs::path p = fs::PathFromUtf8(path);
  if (!p.is_absolute()) p = fs::PathFromUtf8(base) / p;
  bool dotParts = false;
  for (const stdfs::path& part : p)
    if (part == "." || part == "..") dotParts = true;
  if (dotParts) {
    // "." and ".." name a folder by where it sits; its archive needs its
    // real name ("-o out ." must not write "..zip").
    std::error_code ec;
    stdfs::path real = stdfs::canonical(p, ec);
    p = ec ? p.lexically_normal() : real;
  }
  std::string text = fs::CollapseSeparators(fs::Utf8FromPath(p.make_preferred()));
  while (text.size() > 1 && text.back() == fs::kNativeSeparator && fs::SplitAtSeparator(text).size() > 2)
    text.pop_back();
  return text;
}

ParseResult ParseArguments(const std::vector<std::string>& args, CliOptions& options, std::string& problem) {
  const std::string here = pathrules::CurrentFolder();
  CliOptions fromJobs;  // what job files supply where the command line is silent
  std::string output;
  std::string report;
  bool onlyFolders = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    bool needsValue = false;
    if (onlyFolders || arg.empty() || arg[0] != '-' || arg == "-") {
      options.entries.push_back({ListEntry::Kind::kFolder, AbsolutePath(arg, here)});
    } else if (arg == "--") {
      onlyFolders = true;
    } else if (arg == "-h" || arg == "--help") {
      return ParseResult::kHelp;
    } else if (arg == "--version") {
      return ParseResult::kVersion;
    } else if (TakeValue(args, i, "--output", "-o", value, needsValue)) {
      if (value.empty()) return problem = "the output folder is an empty name", ParseResult::kUsageError;
      output = AbsolutePath(value, here);
    } else if (TakeValue(args, i, "--subfolders-of", nullptr, value, needsValue)) {
      options.entries.push_back({ListEntry::Kind::kSubfoldersOf, AbsolutePath(value, here)});
    } else if (TakeValue(args, i, "--report", nullptr, value, needsValue)) {
      report = AbsolutePath(value, here);
    } else if (TakeValue(args, i, "--save-job", nullptr, value, needsValue)) {
      options.saveJob = AbsolutePath(value, here);
    } else if (TakeValue(args, i, "--job", nullptr, value, needsValue)) {
      CliOptions job;
      std::string error;
      if (!ReadJobFile(AbsolutePath(value, here), job, error))
        return problem = "job file " + value + ": " + error, ParseResult::kUsageError;
      options.entries.insert(options.entries.end(), job.entries.begin(), job.entries.end());
      if (!job.output.empty()) fromJobs.output = job.output;
      if (!job.report.empty()) fromJobs.report = job.report;
      fromJobs.noVerify = fromJobs.noVerify || job.noVerify;
      fromJobs.skipUnchanged = fromJobs.skipUnchanged || job.skipUnchanged;
    } else if (needsValue) {
      return problem = arg + " needs " +
                       (arg == "-o" || arg == "--output" || arg == "--subfolders-of" ? "a folder" : "a file"),
             ParseResult::kUsageError;
    } else if (arg == "--samples") {
      options.entries.push_back({ListEntry::Kind::kSamples, ""});
    } else if (arg == "-q" || arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "-v" || arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--progress") {
      options.forceProgress = true;
    } else if (arg == "--no-verify") {
      options.noVerify = true;
    } else if (arg == "--skip-unchanged") {
      options.skipUnchanged = true;
    } else {
      return problem = "unknown option " + arg, ParseResult::kUsageError;
    }
  }
  options.output = !output.empty() ? output : fromJobs.output;
  options.report = !report.empty() ? report : fromJobs.report;
  options.noVerify = options.noVerify || fromJobs.noVerify;
  options.skipUnchanged = options.skipUnchanged || fromJobs.skipUnchanged;
  if (options.quiet && options.verbose) return problem = "-q and -v cannot be used together", ParseResult::kUsageError;
  if (options.output.empty()) return problem = "no output folder (-o OUTPUT)", ParseResult::kUsageError;
  if (options.entries.empty()) return problem = "no folders to archive", ParseResult::kUsageError;
  return ParseResult::kRun;
}

}  // namespace cli
