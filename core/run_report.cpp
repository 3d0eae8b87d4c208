/*
 * Writes a run's account as a report file, in JSON or CSV according to the path's suffix. The JSON
 * form holds the run's header fields, one object per folder, and the totals from Totals; the CSV
 * form holds a header row and then one row per folder. Both call the same helpers for seconds,
 * error text, level and the entries left out by rule, so the two forms agree field by field.
 * WriteReport picks the form and hands the text to an atomic file write.
 */
#include "run_report.h"

#include <cctype>
#include <cstdio>

#include "fs/atomic_file.h"
#include "json_text.h"
#include "text_lines.h"

namespace core {
namespace {

constexpr const char* kJsonSuffix = ".json";
// Written into every JSON report as its "version" field.
constexpr int kReportVersion = 1;
constexpr int kDefaultLevel = 6;  // the engine's, when a run asks for none
// The CSV header, in the order that ReportCsv fills each row's cells; a field added here needs a
// cell at the same place there.
constexpr const char* kCsvFields[] = {"folder",     "archive",       "status",  "renamed",  "files", "folders",
                                      "bytes_read", "bytes_written", "seconds", "warnings", "error",
                                      "left_out",   "level",         "threads", "hidden",   "excludes", "encrypted",
                                      "name"};

std::string Seconds(double seconds) {
  char text[32];
  // Always three decimals: 1.5 becomes "1.500".
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// Engine text ends with a line break; several lines become one, joined by "; ".
std::string OneLine(const std::string& text) {
  std::string out;
  for (const std::string& line : LinesOf(text)) {
    // Empty lines are dropped, so "a\n\nb\n" becomes "a; b".
    std::string bare = WithoutBreak(line);
    if (!bare.empty()) out += (out.empty() ? "" : "; ") + bare;
  }
  return out;
}

std::string Field(const char* name, const std::string& jsonValue) {
  // `jsonValue` is inserted as it stands, so callers quote strings with JsonQuoted and pass
  // numbers and booleans bare.
  return std::string("\"") + name + "\": " + jsonValue;
}

// What the run's rules left out, apart from the warnings: path and rule.
std::string LeftOutByRuleJson(const FolderOutcome& f) {
  std::string items;
  for (const LeftOutByRule& l : f.leftOutByRule)
    items += (items.empty() ? "" : ", ") + std::string("{") + Field("path", JsonQuoted(l.path)) + ", " +
             Field("rule", JsonQuoted(l.rule)) + "}";
  return "[" + items + "]";
}

std::string LeftOutByRuleCsv(const FolderOutcome& f) {
  std::string cell;
  // Path and rule are joined into one cell here; CsvCell quotes the cell later.
  for (const LeftOutByRule& l : f.leftOutByRule) cell += (cell.empty() ? "" : "; ") + l.path + " (" + l.rule + ")";
  return cell;
}

// The level as a report gives it: the number the archive was made with.
std::string LevelText(int level) { return std::to_string(level < 0 ? kDefaultLevel : level); }

std::string ChoicesJson(const FolderChoices& c) {
  std::string excludes;
  for (const std::string& e : c.excludes) excludes += (excludes.empty() ? "" : ", ") + JsonQuoted(e);
  // The password is never in FolderChoices; only the `encrypted` flag is written.
  return "{" + Field("level", LevelText(c.level)) + ", " + Field("threads", std::to_string(c.threads)) + ", " +
         Field("hidden", c.includeHidden ? "true" : "false") + ", " + Field("excludes", "[" + excludes + "]") + ", " +
         Field("encrypted", c.encrypted ? "true" : "false") + ", " + Field("name", JsonQuoted(c.namePattern)) + "}";
}

std::string OutcomeJson(const FolderOutcome& f) {
  std::string warnings;
  for (const LeftOutFile& w : f.leftOut) {
    warnings += warnings.empty() ? "" : ", ";
    warnings += "{" + Field("path", JsonQuoted(w.path)) + ", " + Field("reason", JsonQuoted(w.reason)) + "}";
  }
  // The four leading spaces indent each folder object within the "folders" array of ReportJson.
  return "    {" + Field("folder", JsonQuoted(f.folder)) + ", " + Field("archive", JsonQuoted(f.archivePath)) + ", " +
         Field("status", JsonQuoted(StatusName(f.status))) + ", " + Field("renamed", f.renamed ? "true" : "false") +
         ", " + Field("files", std::to_string(f.files)) + ", " + Field("folders", std::to_string(f.folders)) + ", " +
         Field("bytes_read", std::to_string(f.bytesRead)) + ", " +
         Field("bytes_written", std::to_string(f.bytesWritten)) + ", " + Field("seconds", Seconds(f.seconds)) + ", " +
         Field("warnings", "[" + warnings + "]") + ", " + Field("error", JsonQuoted(OneLine(f.error))) + ", " +
         Field("left_out", LeftOutByRuleJson(f)) + ", " + Field("choices", ChoicesJson(f.choices)) + "}";
}

std::string CsvCell(const std::string& text) {
  // A cell is quoted only when it holds a comma, quote or line break; inner quotes are doubled, so
  // `a,"b"` becomes `"a,""b"""`.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::string ReportJson(const RunAccount& account, const std::string& runError) {
  RunTotals t = Totals(account);
  std::string folders;
  // Each folder object goes on its own line, and commas come only between objects.
  for (const FolderOutcome& f : account.folders) folders += (folders.empty() ? "\n" : ",\n") + OutcomeJson(f);
  std::string totals =
      "{" + Field("made", std::to_string(t.made)) + ", " +
      Field("made_with_warnings", std::to_string(t.madeWithWarnings)) + ", " +
      Field("renamed", std::to_string(t.renamed)) + ", " + Field("unchanged", std::to_string(t.unchanged)) + ", " +
      Field("failed", std::to_string(t.failed)) + ", " + Field("stopped", std::to_string(t.stopped)) + ", " +
      Field("files", std::to_string(t.files)) + ", " + Field("folders", std::to_string(t.folders)) + ", " +
      Field("bytes_read", std::to_string(t.bytesRead)) + ", " + Field("bytes_written", std::to_string(t.bytesWritten)) +
      ", " + Field("seconds", Seconds(account.seconds)) + "}";
  return "{\n  " + Field("version", std::to_string(kReportVersion)) + ",\n  " +
         Field("started", JsonQuoted(account.started)) + ",\n  " + Field("output", JsonQuoted(account.outputFolder)) +
         ",\n  " + Field("stopped", account.stopped ? "true" : "false") + ",\n  " +
         Field("error", JsonQuoted(runError)) + ",\n  " +
         Field("folders", "[" + folders + (folders.empty() ? "]" : "\n  ]")) + ",\n  " + Field("totals", totals) +
         "\n}\n";
}

std::string ReportCsv(const RunAccount& account) {
  std::string out;
  // Field names need no quoting, so the header is joined directly.
  for (const char* field : kCsvFields) out += (out.empty() ? "" : ",") + std::string(field);
  // Every row, the header included, ends with CR LF.
  out += "\r\n";
  for (const FolderOutcome& f : account.folders) {
    std::string warnings;
    // Each entry left out becomes "path: reason", and entries are joined by "; ".
    for (const LeftOutFile& w : f.leftOut) warnings += (warnings.empty() ? "" : "; ") + w.path + ": " + w.reason;
    std::string excludes;
    for (const std::string& e : f.choices.excludes) excludes += (excludes.empty() ? "" : "; ") + e;
    const std::string cells[] = {f.folder,
                                 f.archivePath,
                                 StatusName(f.status),
                                 f.renamed ? "true" : "false",
                                 std::to_string(f.files),
                                 std::to_string(f.folders),
                                 std::to_string(f.bytesRead),
                                 std::to_string(f.bytesWritten),
                                 Seconds(f.seconds),
                                 warnings,
                                 OneLine(f.error),
                                 LeftOutByRuleCsv(f),
                                 LevelText(f.choices.level),
                                 std::to_string(f.choices.threads),
                                 f.choices.includeHidden ? "true" : "false",
                                 excludes,
                                 f.choices.encrypted ? "true" : "false",
                                 f.choices.namePattern};
    std::string row;
    // Each cell goes through CsvCell, so commas or line breaks in a path cannot split the row.
    for (const std::string& cell : cells) row += (row.empty() ? "" : ",") + CsvCell(cell);
    out += row + "\r\n";
  }
  return out;
}

bool IsJsonReportPath(const std::string& path) {
  std::string suffix = kJsonSuffix;
  // The suffix is compared without regard to case, so "run.JSON" gives JSON; any other path gives
  // CSV.
  if (path.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - suffix.size() + i])) != suffix[i]) return false;
  return true;
}

bool WriteReport(const std::string& path, const RunAccount& account, const std::string& runError, std::string& error) {
  // The whole text is built in memory and passed to the atomic write, which reports its failure
  // through `error`.
  return fs::WriteFileAtomically(path, IsJsonReportPath(path) ? ReportJson(account, runError) : ReportCsv(account),
                                 error);
}

}  // namespace core
