#include "job_file.h"

#include <fstream>
#include <sstream>

#include "core/json_text.h"
#include "exclude_rules.h"
#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/utf8_path.h"
#include "json_value.h"

namespace cli {
namespace {

constexpr int kJobVersion = 1;
constexpr const char* kVersionMember = "orlanvey-job";

std::string FolderOf(const std::string& given) {
  const std::string path = fs::ToNativeSeparators(given);  // Windows takes '/' too
  std::string folder = path.substr(0, path.find_last_of(fs::kNativeSeparator) + 1);
  return folder.empty() ? std::string(".") : folder;
}

bool ReadText(const JsonValue& value, const char* name, std::string& into, std::string& error) {
  if (value.kind != JsonValue::Kind::kString || value.text.empty()) {
    error = std::string("\"") + name + "\" must be a non-empty text";
    return false;
  }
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

bool ReadEntry(const JsonValue& item, const std::string& base, ListEntry& entry, std::string& error) {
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
  std::ifstream in(fs::PathFromUtf8(path), std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  JsonValue root;
  if (!ParseJson(text.str(), root, error)) return false;
  if (root.kind != JsonValue::Kind::kObject) return error = "not a JSON object", false;
  const JsonValue* version = root.Find(kVersionMember);
  if (version == nullptr || version->kind != JsonValue::Kind::kNumber || version->number != kJobVersion)
    return error = std::string("not an orlanvey-cli job (\"") + kVersionMember + "\": 1 is missing)", false;
  const std::string base = FolderOf(path);
  bool haveFolders = false;
  for (const auto& [name, value] : root.members) {
    bool ok = true;
    bool flag = false;
    if (name == kVersionMember) continue;
    if (name == "output") {
      ok = ReadText(value, "output", job.output, error);
      job.output = AbsolutePath(job.output, base);
    } else if (name == "report") {
      ok = ReadText(value, "report", job.report, error);
      job.report = AbsolutePath(job.report, base);
    } else if (name == "verify") {
      ok = ReadFlag(value, "verify", flag, error);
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
    } else if (name == "folders") {
      if (value.kind != JsonValue::Kind::kArray) return error = "\"folders\" must be a list", false;
      haveFolders = true;
      for (const JsonValue& item : value.items) {
        ListEntry entry;
        if (!ReadEntry(item, base, entry, error)) return false;
        job.entries.push_back(entry);
      }
    } else {
      error = "unknown member \"" + name + "\"";
      return false;
    }
    if (!ok) return false;
  }
  if (!haveFolders) return error = "\"folders\" is missing", false;
  return true;
}

bool JobFileText(const CliOptions& options, std::string& text, std::string& error) {
  bool allExact = true;
  auto quoted = [&](const std::string& value) {
    bool exact = true;
    std::string q = core::JsonQuoted(value, &exact);
    if (!exact) {
      allExact = false;
      error = value + " is not valid UTF-8 and cannot be kept in a job file";
    }
    return q;
  };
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
  if (!options.report.empty()) text += ",\n  \"report\": " + quoted(options.report);
  text += "\n}\n";
  return allExact;
}

}  // namespace cli
