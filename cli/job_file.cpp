/*
 * Reads and writes job files: JSON objects that record a run's folders, output, report and
 * options. ReadJobFile reads a bounded regular file and hands the text to JobFromText. JobFromText
 * parses it, checks the version member, and fills a CliOptions, resolving relative paths against
 * the job file's own folder. JobFileText goes the other way, writing a CliOptions as job text with
 * only the options that were set, and its output reads back through JobFromText. Every member is
 * checked for kind and range, and the first problem ends reading with a message naming that
 * member.
 */
#include "job_file.h"

#include <filesystem>
#include <fstream>

#include "core/archiving.h"
#include "core/json_text.h"
#include "exclude_rules.h"
#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/utf8_path.h"
#include "json_value.h"

namespace cli {
namespace {

// The version must appear in the file as exactly this integer's text (see JobFromText).
constexpr int kJobVersion = 1;
constexpr const char* kVersionMember = "orlanvey-job";
// A job file lists folders: far less than this.  Anything longer is not a
// job file, and reading it all would only cost memory.
constexpr uintmax_t kMaxJobBytes = uintmax_t{16} << 20;
constexpr const char* kNulInPath = "a path holds a NUL character, which no file name can";

// The whole of a regular file of at most kMaxJobBytes.  A device, a FIFO or
// a folder is refused before it is opened, so "--job /dev/zero" fails at once.
bool ReadBounded(const std::string& path, std::string& text, std::string& error) {
  namespace stdfs = std::filesystem;
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file is accepted, while a folder, FIFO
  // or device is refused before anything is opened.
  stdfs::file_status status = stdfs::status(fs::PathFromUtf8(path), ec);
  if (ec) return error = "cannot be read (" + ec.message() + ")", false;
  if (!stdfs::is_regular_file(status)) return error = "is not a regular file", false;
  std::ifstream in(fs::PathFromUtf8(path), std::ios::binary);
  if (!in) return error = "cannot be read", false;
  // One byte past the limit tells a file that is too long, also one that
  // grew after it was looked at.
  text.resize(static_cast<size_t>(kMaxJobBytes) + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return error = "cannot be read", false;
  // A short read at end of file sets failbit but not badbit; gcount gives the bytes that were
  // actually read.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxJobBytes)
    return error = "is longer than " + std::to_string(kMaxJobBytes >> 20) + " MiB; a job file is far shorter", false;
  return true;
}

bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// `path` is absolute, with native separators (AbsolutePath made it so).
std::string FolderOf(const std::string& path) {
  // The separator is kept: "/home/u/job.json" gives "/home/u/". With no separator, npos + 1 wraps
  // to 0, the folder is empty, and "." is returned.
  std::string folder = path.substr(0, path.find_last_of(fs::kNativeSeparator) + 1);
  return folder.empty() ? std::string(".") : folder;
}

bool ReadText(const JsonValue& value, const char* name, std::string& into, std::string& error) {
  // An empty string is refused just like a wrong kind, so output or report can never be an empty
  // path.
  if (value.kind != JsonValue::Kind::kString || value.text.empty()) {
    error = std::string("\"") + name + "\" must be a non-empty text";
    return false;
  }
  if (HasNul(value.text)) return error = std::string("\"") + name + "\": " + kNulInPath, false;
  into = value.text;
  return true;
}

bool ReadFlag(const JsonValue& value, const char* name, bool& into, std::string& error) {
  if (value.kind != JsonValue::Kind::kBool) {
    error = std::string("\"") + name + "\" must be true or false";
    return false;
  }
  into = value.boolean;
  return true;
}

bool ReadNumber(const JsonValue& value, const char* name, int64_t low, int64_t high, int64_t& into,
                std::string& error) {
  // Only a plain whole number as written ("6", not "6.0", "6e0" or "-0"),
  // within the bounds; long texts cannot be one of ours.
  int64_t n = 0;
  // Nine digits at most keeps `n` below 10^9, far inside int64_t. The kind check stops "true" or a
  // text from being read as a number.
  bool whole = value.kind == JsonValue::Kind::kNumber && !value.text.empty() && value.text.size() <= 9;
  for (char c : value.text) {
    if (!whole) break;
    whole = c >= '0' && c <= '9';
    n = n * 10 + (c - '0');
  }
  if (!whole || n < low || n > high) {
    error = std::string("\"") + name + "\" must be a whole number from " + std::to_string(low) + " to " +
            std::to_string(high);
    return false;
  }
  into = n;
  return true;
}

bool ReadEntry(const JsonValue& item, const std::string& base, ListEntry& entry, std::string& error) {
  // The path is looked up for both the plain and the object form, so a NUL is reported as one
  // before the shape is checked.
  const std::string* path = item.kind == JsonValue::Kind::kString ? &item.text
                            : item.kind == JsonValue::Kind::kObject && item.members.size() == 1
                                ? &item.members[0].value.text
                                : nullptr;
  if (path != nullptr && HasNul(*path)) return error = std::string("\"folders\": ") + kNulInPath, false;
  if (item.kind == JsonValue::Kind::kString && !item.text.empty()) {
    entry = {ListEntry::Kind::kFolder, AbsolutePath(item.text, base)};
    return true;
  }
  if (item.kind == JsonValue::Kind::kObject && item.members.size() == 1) {
    const auto& [name, value] = item.members[0];
    if (name == "subfolders-of" && value.kind == JsonValue::Kind::kString && !value.text.empty()) {
      entry = {ListEntry::Kind::kSubfoldersOf, AbsolutePath(value.text, base)};
      return true;
    }
    // {"samples": false} is not accepted; the member is only meaningful as true.
    if (name == "samples" && value.kind == JsonValue::Kind::kBool && value.boolean) {
      entry = {ListEntry::Kind::kSamples, ""};
      return true;
    }
  }
  error = "each of \"folders\" must be a folder, {\"subfolders-of\": FOLDER} or {\"samples\": true}";
  return false;
}

}  // namespace

bool ReadJobFile(const std::string& path, CliOptions& job, std::string& error) {
  std::string text;
  // `base` is the job file's folder, so relative paths inside a job resolve next to the job file,
  // not the current folder.
  return ReadBounded(path, text, error) && JobFromText(text, FolderOf(path), job, error);
}

bool JobFromText(const std::string& text, const std::string& base, CliOptions& job, std::string& error) {
  JsonValue root;
  if (!ParseJson(text, root, error)) return false;
  if (root.kind != JsonValue::Kind::kObject) return error = "not a JSON object", false;
  const JsonValue* version = root.Find(kVersionMember);
  if (version == nullptr) return error = std::string("not an orlanvey-cli job (\"") + kVersionMember + "\" is missing)", false;
  // The version is the exact integer: "1.0000000000000001" or "1e0" may come
  // from a later format that a number comparison would take for this one.
  if (version->kind != JsonValue::Kind::kNumber || version->text != std::to_string(kJobVersion))
    return error = std::string("\"") + kVersionMember + "\" must be " + std::to_string(kJobVersion) +
                   " (this program reads job files of that version only)", false;
  bool haveFolders = false;
  // Members are taken in file order. A repeated member overwrites a single value, but "exclude"
  // and "folders" add to what came before.
  for (const auto& [name, value] : root.members) {
    bool ok = true;
    bool flag = false;
    int64_t number = 0;
    if (name == kVersionMember) continue;
    if (name == "output") {
      ok = ReadText(value, "output", job.output, error);
      // On a failed read the output stays empty, which AbsolutePath returns empty, and the return
      // that follows ends reading.
      job.output = AbsolutePath(job.output, base);
    } else if (name == "report") {
      ok = ReadText(value, "report", job.report, error);
      job.report = AbsolutePath(job.report, base);
    } else if (name == "verify") {
      ok = ReadFlag(value, "verify", flag, error);
      // The file stores "verify" while CliOptions keeps the opposite, so false means noVerify.
      job.noVerify = !flag;
    } else if (name == "skip-unchanged") {
      ok = ReadFlag(value, "skip-unchanged", job.skipUnchanged, error);
    } else if (name == "hidden") {
      ok = ReadFlag(value, "hidden", job.includeHidden, error);
    } else if (name == "exclude") {
      if (value.kind != JsonValue::Kind::kArray) return error = "\"exclude\" must be a list of patterns", false;
      for (const JsonValue& item : value.items) {
        std::string problem;
        if (item.kind != JsonValue::Kind::kString) return error = "\"exclude\" must be a list of patterns", false;
        if (!pathrules::IsValidExcludePattern(item.text, problem)) return error = "\"exclude\": " + problem, false;
        job.excludes.push_back(item.text);
      }
    } else if (name == "level") {
      ok = ReadNumber(value, "level", 0, kMaxLevel, number, error);
      job.level = static_cast<int>(number);
    } else if (name == "threads") {
      ok = ReadNumber(value, "threads", 1, 1024, number, error);
      job.threads = static_cast<unsigned>(number);
    } else if (name == "name") {
      std::string pattern;
      ok = ReadText(value, "name", pattern, error);
      if (ok && !core::NamePatternProblem(pattern).empty()) {
        error = "\"name\": " + core::NamePatternProblem(pattern);
        ok = false;
      }
      // The pattern is stored even when refused; `ok` is false then, and the caller gets false.
      job.namePattern = pattern;
    } else if (name == "folders") {
      if (value.kind != JsonValue::Kind::kArray) return error = "\"folders\" must be a list", false;
      haveFolders = true;
      for (const JsonValue& item : value.items) {
        ListEntry entry;
        // The first unusable folder item stops the whole job, with ReadEntry's message.
        if (!ReadEntry(item, base, entry, error)) return false;
        job.entries.push_back(entry);
      }
    } else {
      error = "unknown member \"" + name + "\"";
      return false;
    }
    if (!ok) return false;
  }
  // A job needs "folders", even an empty list, while the other members may all be missing.
  if (!haveFolders) return error = "\"folders\" is missing", false;
  return true;
}

bool JobFileText(const CliOptions& options, std::string& text, std::string& error) {
  // Every path is kept byte for byte: bytes that are not UTF-8 as the
  // escapes that ParseJson turns back into them.
  auto quoted = [](const std::string& value) { return core::JsonQuoted(value); };
  error.clear();
  // The version member comes first, followed by output, folders, verify and skip-unchanged, which
  // are always written. The other options come after them.
  text = "{\n  \"" + std::string(kVersionMember) + "\": " + std::to_string(kJobVersion) + ",\n";
  if (!options.output.empty()) text += "  \"output\": " + quoted(options.output) + ",\n";
  text += "  \"folders\": [";
  for (size_t i = 0; i < options.entries.size(); ++i) {
    const ListEntry& e = options.entries[i];
    text += i == 0 ? "\n    " : ",\n    ";
    switch (e.kind) {
      case ListEntry::Kind::kFolder:
        text += quoted(e.path);
        break;
      case ListEntry::Kind::kSubfoldersOf:
        text += "{\"subfolders-of\": " + quoted(e.path) + "}";
        break;
      case ListEntry::Kind::kSamples:
        text += "{\"samples\": true}";
        break;
    }
  }
  // An empty folder list is written as "[]".
  text += options.entries.empty() ? "],\n" : "\n  ],\n";
  text += std::string("  \"verify\": ") + (options.noVerify ? "false" : "true") + ",\n";
  text += std::string("  \"skip-unchanged\": ") + (options.skipUnchanged ? "true" : "false");
  // The choices that were made only: a job of defaults reads as it always did.
  if (options.includeHidden) text += ",\n  \"hidden\": true";
  if (!options.excludes.empty()) {
    text += ",\n  \"exclude\": [";
    for (size_t i = 0; i < options.excludes.size(); ++i) text += (i == 0 ? "" : ", ") + quoted(options.excludes[i]);
    text += "]";
  }
  if (options.level) text += ",\n  \"level\": " + std::to_string(*options.level);
  if (options.threads) text += ",\n  \"threads\": " + std::to_string(*options.threads);
  if (options.namePattern) text += ",\n  \"name\": " + quoted(*options.namePattern);
  if (!options.report.empty()) text += ",\n  \"report\": " + quoted(options.report);
  text += "\n}\n";
  // Writing text cannot fail here: `error` is cleared and the result is always true.
  return true;
}

}  // namespace cli
