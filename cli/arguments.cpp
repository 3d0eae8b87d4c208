/*
 * Turns orlanvey-cli's argument list into a CliOptions, and supplies the path, number and
 * list-file helpers it uses. ParseArguments walks the arguments once, in order: bare words become
 * folder entries, and each option either sets a field or adds entries where it stands. Job files
 * read with --job fill a second CliOptions that is merged in only after the loop, so the command
 * line wins wherever it speaks. Every path the user gives passes through AbsolutePath against the
 * current folder read at the start, so later code only sees absolute paths. Checks that need the
 * whole line, such as the output folder or conflicting options, run after the merge.
 */
#include "arguments.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/utf8_path.h"
#include "exclude_rules.h"
#include "core/archiving.h"
#include "job_file.h"
#include "pathrules.h"

namespace cli {

// The help text names every option ParseArguments accepts, so an option added or renamed there
// needs its line here too.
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
    "  --from FILE            add the folders named in FILE, one a line (- reads\n"
    "                         standard input)\n"
    "  --from0 FILE           the same, the names separated by NUL bytes (as\n"
    "                         find -print0 writes them)\n"
    "\n"
    "Options:\n"
    "  -o, --output OUTPUT    the folder the archives are written to; created with\n"
    "                         its parents when it does not exist\n"
    "  --report FILE          write the run's account to FILE: JSON when FILE ends\n"
    "                         in .json, CSV otherwise (also when the run fails or\n"
    "                         is stopped)\n"
    "  --save-job FILE        write a job file from these arguments and exit\n"
    "  --no-verify            do not read each new archive back before it replaces\n"
    "                         the older one\n"
    "  --skip-unchanged       leave an archive that already holds exactly the\n"
    "                         folder's files as it is (names, sizes, times, modes;\n"
    "                         a file changed since the archive was begun counts)\n"
    "  --skip-unchanged=check the same, and only when every entry's data also\n"
    "                         passes its CRC (reads the archive, no source file)\n"
    "  --hidden               also archive hidden files and folders (names that\n"
    "                         start with '.'; on Windows hidden and system ones);\n"
    "                         without it they are left out and counted\n"
    "  -x, --exclude GLOB     leave out what GLOB matches: a path relative to the\n"
    "                         listed folder, or a last component when GLOB holds\n"
    "                         no '/' (node_modules, *.tmp, build/**); any number\n"
    "  --exclude-from FILE    read exclude patterns from FILE, one a line ('#'\n"
    "                         starts a comment line)\n"
    "  -0, -1, -6, -9         store (no compression), fastest, normal (the\n"
    "                         default), maximum (level 9)\n"
    "  --level N              compression level 0 (store) to 12; 10 to 12 are the\n"
    "                         smallest and several times slower\n"
    "  --name PATTERN         the archive's name less .zip: {name} the folder's\n"
    "                         name (the default), {date} the run's date\n"
    "                         (YYYY-MM-DD), {time} its time (HHMMSS)\n"
    "  --threads N            compress on N threads (default: every CPU)\n"
    "  --password             encrypt every file with AES-256, asking for the\n"
    "                         password on the terminal (not shown as typed)\n"
    "  --password-file FILE   the same, the password the first line of FILE\n"
    "  --password-stdin       the same, the password the first line of standard\n"
    "                         input; names and sizes stay visible in the archive\n"
    "  --dry-run              print each planned archive with its files and bytes;\n"
    "                         write nothing\n"
    "  -q, --quiet            show errors only\n"
    "  -v, --verbose          also show a line for every entry archived, and for\n"
    "                         every entry left out by rule (hidden, a link to a\n"
    "                         folder, excluded)\n"
    "  --progress             show the progress line even when standard error is\n"
    "                         not a terminal\n"
    "  --null                 end each archive path on standard output with a NUL\n"
    "                         character instead of a line break, and write it\n"
    "                         as it is (for xargs -0 and scripts)\n"
    "  -h, --help             show this help\n"
    "  --version              show the version\n"
    "\n"
    "Standard output gets one line per archive (its path); messages, the progress\n"
    "line and a closing summary go to standard error.  Names are shown with\n"
    "control characters and bytes that are not UTF-8 escaped (\\n, \\t, \\xNN,\n"
    "\\uNNNN), so that a name is one line and never drives the terminal; -0 gives\n"
    "the paths' exact bytes.  Two folders with the same name, compared without\n"
    "letter case, get \"NAME.zip\" and \"NAME (2).zip\".\n"
    "\n"
    "Exit status:\n"
    "  0    every folder was archived, or its archive was already up to date\n"
    "  1    some folder failed or was archived with files left out, or standard\n"
    "       output or the report could not be written\n"
    "  2    usage error, unreadable job file, a report or job file path that\n"
    "       would replace something not ours, or missing output folder\n"
    "  130  interrupted (SIGINT); 143 terminated (SIGTERM): the archive being\n"
    "       written is abandoned and its older version kept\n";

namespace {

// Options that take a value, as "-o VALUE", "--output VALUE" or "--output=VALUE".
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& longName, const char* shortName,
               std::string& value, bool& needsValue) {
  // An exact match consumes the following argument as the value. When there is none, `needsValue`
  // is set, and it stays set while the caller's else-if chain tries the remaining options, so the
  // chain ends in its `needsValue` branch with a message naming what is missing.
  const std::string& arg = args[i];
  if (arg == longName || (shortName != nullptr && arg == shortName)) {
    if (i + 1 >= args.size()) {
      needsValue = true;
      return false;
    }
    value = args[++i];
    return true;
  }
  // rfind at position 0 is a prefix test, so "--output=x" gives "x". "--output=" gives an empty
  // value, which passes here and which the --output branch refuses by itself.
  if (arg.rfind(longName + "=", 0) == 0) {
    value = arg.substr(longName.size() + 1);
    return true;
  }
  return false;
}

// Every run of separators becomes one, so that the text is its own
// absolute path: a job saved with it reads back the same ("////x" would
// become "//x" by pairs, and that "/x" on the next reading).  A Windows path
// keeps the two separators that start a network path ("\\\\server\\share").
std::string SingleSeparators(const std::string& text) {
  // Example with '/': "a//b///c" becomes "a/b/c".
  const char sep = fs::kNativeSeparator;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  // Only on Windows: the two leading separators are copied as they are, and any further ones are
  // skipped, so "\\\\\\server" keeps just "\\\\server".
  if (sep == '\\' && text.size() >= 2 && text[0] == sep && text[1] == sep) {
    out += "\\\\";
    i = 2;
    while (i < text.size() && text[i] == sep) ++i;
  }
  for (; i < text.size(); ++i)
    if (text[i] != sep || out.empty() || out.back() != sep) out += text[i];
  return out;
}

// A whole number from `low` to `high`, nothing else.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
  // At most four digits, so the value never goes above 9999 and cannot overflow. Signs, spaces and
  // "" are refused, while leading zeros pass ("0012" reads as 12).
  if (text.empty() || text.size() > 4) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  value = n;
  return true;
}

// The folders named in a list file, one a line or NUL-separated; "-" is
// standard input.  Empty names are skipped; a line's final CR is not part of
// its name.
bool ReadFolderList(const std::string& file, bool nulSeparated, const std::string& here,
                    std::vector<ListEntry>& entries, std::string& problem) {
  std::string text;
  if (file == "-") {
    // Standard input is read to its end at once, so "--from -" can appear only once with any
    // effect.
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(fs::PathFromUtf8(AbsolutePath(file, here)), std::ios::binary);
    if (!in) return problem = "the folder list " + file + " cannot be read", false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const char separator = nulSeparated ? '\0' : '\n';
  size_t at = 0;
  while (at < text.size()) {
    // A last name with no separator after it is still read. Setting `at` to end + 1 then moves
    // past the text and ends the loop.
    size_t end = text.find(separator, at);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(at, end - at);
    // The CR is dropped only in the line form; in the NUL form a CR is an ordinary byte of the
    // name.
    if (!nulSeparated && !name.empty() && name.back() == '\r') name.pop_back();
    // Relative names in the list are taken from the current folder, not from the list file's
    // folder.
    if (!name.empty()) entries.push_back({ListEntry::Kind::kFolder, AbsolutePath(name, here)});
    at = end + 1;
  }
  return true;
}

}  // namespace

std::string AbsolutePath(const std::string& path, const std::string& base) {
  namespace stdfs = std::filesystem;
  // An empty path stays empty instead of becoming `base`, so callers can still tell that nothing
  // was given.
  if (path.empty()) return path;
  // Either slash style is accepted in the first two characters, so "//server/share" is treated as
  // a network path as well.
  if (fs::kNativeSeparator == '\\' && path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
      (path[1] == '\\' || path[1] == '/')) {
    // A network path (\\server\share\...) or the literal form (\\?\C:\...) is
    // absolute; the C++ library takes neither for one, and its joining and
    // tidying would make them paths on the current drive.
    std::string text = fs::CollapseSeparators(fs::ToNativeSeparators(path));
    // A final separator is removed only while SplitAtSeparator finds more than five parts; the
    // part count is what stops the trimming at the root, which the header says keeps its
    // separator.
    while (text.size() > 1 && text.back() == fs::kNativeSeparator && fs::SplitAtSeparator(text).size() > 5)
      text.pop_back();
    return text;
  }
  stdfs::path p = fs::PathFromUtf8(path);
  // Joining with `base` makes every relative path absolute before the "." and ".." test runs.
  if (!p.is_absolute()) p = fs::PathFromUtf8(base) / p;
  bool dotParts = false;
  for (const stdfs::path& part : p)
    if (part == "." || part == "..") dotParts = true;
  if (dotParts) {
    // "." and ".." name a folder by where it sits; its archive needs its
    // real name ("-o out ." must not write "..zip").
    std::error_code ec;
    // canonical needs the path to exist and also resolves links. For a folder that does not exist
    // yet, such as a new output folder, the lexical form is used: "/a/b/.." becomes "/a".
    stdfs::path real = stdfs::canonical(p, ec);
    p = ec ? p.lexically_normal() : real;
  }
  // make_preferred turns '/' into the native separator on Windows first, so SingleSeparators sees
  // one kind of separator only.
  std::string text = SingleSeparators(fs::Utf8FromPath(p.make_preferred()));
  // The size test keeps a lone "/" as it is, and the part count test stops the trimming at the
  // root.
  while (text.size() > 1 && text.back() == fs::kNativeSeparator && fs::SplitAtSeparator(text).size() > 2)
    text.pop_back();
  return text;
}

bool ReadExcludeFile(const std::string& path, std::vector<std::string>& patterns, std::string& error) {
  // A list of patterns is small; anything larger is not one.
  constexpr std::uintmax_t kMaxSize = 1u << 20;
  std::error_code ec;
  const std::filesystem::path file = fs::PathFromUtf8(path);
  // Refusing anything that is not a regular file before opening it keeps a FIFO or a device from
  // being read without end.
  if (!std::filesystem::is_regular_file(file, ec)) return error = "not a readable file", false;
  // The same message is used when the size cannot be found, because `ec` is tested in the same
  // condition.
  if (std::filesystem::file_size(file, ec) > kMaxSize || ec) return error = "larger than 1 MiB", false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return error = "cannot be read", false;
  std::string line;
  // Skipped comment and empty lines still count, so the line number in an error matches the file
  // as a text editor shows it.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string problem;
    // Reading stops at the first unusable pattern, and the patterns read before it remain in
    // `patterns`.
    if (!pathrules::IsValidExcludePattern(line, problem))
      return error = "line " + std::to_string(number) + ": " + problem, false;
    patterns.push_back(line);
  }
  return true;
}

ParseResult ParseArguments(const std::vector<std::string>& args, CliOptions& options, std::string& problem) {
  // The current folder is read once, so every relative argument is resolved against the same base.
  const std::string here = pathrules::CurrentFolder();
  // Collects what job files give. It is merged only after the loop, so a command-line option
  // placed after or before --job still wins.
  CliOptions fromJobs;  // what job files supply where the command line is silent
  std::string output;
  std::string report;
  bool onlyFolders = false;
  bool readsStandardInput = false;
  // TakeValue may advance `i` past an option's value, so the loop never sees that value as an
  // argument of its own.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    bool needsValue = false;
    // No file name holds a NUL; a path cut at one would name another file.
    if (arg.find('\0') != std::string::npos)
      return problem = "an argument holds a NUL character, which no file name can", ParseResult::kUsageError;
    // After "--", and for any word not starting with '-' as well as "-" itself, the argument is a
    // folder. This lets a folder named "-x" be given as "-- -x".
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
    } else if (TakeValue(args, i, "--exclude", "-x", value, needsValue)) {
      std::string why;
      if (!pathrules::IsValidExcludePattern(value, why)) return problem = why, ParseResult::kUsageError;
      options.excludes.push_back(value);
    } else if (TakeValue(args, i, "--exclude-from", nullptr, value, needsValue)) {
      std::string error;
      if (!ReadExcludeFile(AbsolutePath(value, here), options.excludes, error))
        return problem = "exclude file " + value + ": " + error, ParseResult::kUsageError;
    } else if (TakeValue(args, i, "--job", nullptr, value, needsValue)) {
      CliOptions job;
      std::string error;
      // The job file is recorded even when reading it then fails.
      options.jobFiles.push_back(AbsolutePath(value, here));
      if (!ReadJobFile(options.jobFiles.back(), job, error))
        return problem = "job file " + value + ": " + error, ParseResult::kUsageError;
      // The job's folders go in at the point where --job stands, so the order of folders follows
      // the command line.
      options.entries.insert(options.entries.end(), job.entries.begin(), job.entries.end());
      // For output, report, level, threads and name, the last job file that sets one wins. Its
      // flags are OR-ed, and its exclude patterns pile up across job files.
      if (!job.output.empty()) fromJobs.output = job.output;
      if (!job.report.empty()) fromJobs.report = job.report;
      fromJobs.noVerify = fromJobs.noVerify || job.noVerify;
      fromJobs.skipUnchanged = fromJobs.skipUnchanged || job.skipUnchanged;
      fromJobs.includeHidden = fromJobs.includeHidden || job.includeHidden;
      fromJobs.excludes.insert(fromJobs.excludes.end(), job.excludes.begin(), job.excludes.end());
      if (job.level) fromJobs.level = job.level;
      if (job.threads) fromJobs.threads = job.threads;
      if (job.namePattern) fromJobs.namePattern = job.namePattern;
    } else if (TakeValue(args, i, "--from", nullptr, value, needsValue) ||
               TakeValue(args, i, "--from0", nullptr, value, needsValue)) {
      // Both spellings leave the same `value`, so the arg's prefix decides which form matched.
      // "--from0=x" also starts with "--from0".
      const bool nul = arg.rfind("--from0", 0) == 0;
      readsStandardInput = readsStandardInput || value == "-";
      if (!ReadFolderList(value, nul, here, options.entries, problem)) return ParseResult::kUsageError;
    } else if (TakeValue(args, i, "--password-file", nullptr, value, needsValue)) {
      options.passwordFrom = CliOptions::PasswordFrom::kFile;
      options.passwordFile = AbsolutePath(value, here);
    } else if (arg.rfind("--password=", 0) == 0) {
      return problem = "a password is never given on the command line (use --password, --password-file or "
                       "--password-stdin)",
             ParseResult::kUsageError;
    } else if (TakeValue(args, i, "--level", nullptr, value, needsValue)) {
      int level = 0;
      if (!ParseNumber(value, 0, kMaxLevel, level))
        return problem = "--level takes a level from 0 to " + std::to_string(kMaxLevel), ParseResult::kUsageError;
      options.level = level;
    } else if (TakeValue(args, i, "--threads", nullptr, value, needsValue)) {
      int threads = 0;
      if (!ParseNumber(value, 1, 1024, threads))
        return problem = "--threads takes a number of threads from 1 to 1024", ParseResult::kUsageError;
      options.threads = static_cast<unsigned>(threads);
    } else if (TakeValue(args, i, "--name", nullptr, value, needsValue)) {
      if (std::string why = core::NamePatternProblem(value); !why.empty())
        return problem = why, ParseResult::kUsageError;
      options.namePattern = value;
    } else if (needsValue) {
      return problem = arg + " needs " +
                       (arg == "-o" || arg == "--output" || arg == "--subfolders-of" ? "a folder"
                        : arg == "--level" || arg == "--threads"                     ? "a number"
                        : arg == "-x" || arg == "--exclude" || arg == "--name"       ? "a pattern"
                                                                                      : "a file"),
             ParseResult::kUsageError;
    } else if (arg == "-0" || arg == "-1" || arg == "-6" || arg == "-9") {
      // The digit after '-' is the level itself: "-9" gives 9.
      options.level = arg[1] - '0';
    } else if (arg == "--password") {
      options.passwordFrom = CliOptions::PasswordFrom::kPrompt;
    } else if (arg == "--password-stdin") {
      options.passwordFrom = CliOptions::PasswordFrom::kStandardInput;
    } else if (arg == "--dry-run") {
      options.dryRun = true;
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
    } else if (arg == "--skip-unchanged=check") {
      // The "=check" form also turns on plain skipping, so checkUnchanged is never set without
      // skipUnchanged.
      options.skipUnchanged = options.checkUnchanged = true;
    } else if (arg == "--null") {
      options.nullSeparated = true;
    } else if (arg == "--hidden") {
      options.includeHidden = true;
    } else {
      return problem = "unknown option " + arg, ParseResult::kUsageError;
    }
  }
  // The command line comes first, then the merged job files. Because the flags are OR-ed, a job's
  // --no-verify cannot be turned off from the command line.
  options.output = !output.empty() ? output : fromJobs.output;
  options.report = !report.empty() ? report : fromJobs.report;
  options.noVerify = options.noVerify || fromJobs.noVerify;
  options.skipUnchanged = options.skipUnchanged || fromJobs.skipUnchanged;
  options.includeHidden = options.includeHidden || fromJobs.includeHidden;
  // Command-line patterns come before those from job files.
  options.excludes.insert(options.excludes.end(), fromJobs.excludes.begin(), fromJobs.excludes.end());
  if (!options.level) options.level = fromJobs.level;
  if (!options.threads) options.threads = fromJobs.threads;
  if (!options.namePattern) options.namePattern = fromJobs.namePattern;
  // Both would read standard input, and the folder list would consume it all before the password
  // is read.
  if (options.passwordFrom == CliOptions::PasswordFrom::kStandardInput && readsStandardInput)
    return problem = "--password-stdin and a folder list from standard input (--from -) cannot be used together",
           ParseResult::kUsageError;
  if (options.quiet && options.verbose) return problem = "-q and -v cannot be used together", ParseResult::kUsageError;
  // Checked after the merge, so a job file alone can supply the output folder.
  if (options.output.empty()) return problem = "no output folder (-o OUTPUT)", ParseResult::kUsageError;
  if (options.entries.empty()) return problem = "no folders to archive", ParseResult::kUsageError;
  return ParseResult::kRun;
}

}  // namespace cli
