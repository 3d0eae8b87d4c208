// The run's account as a report file: JSON when the file name ends in
// ".json", CSV otherwise.
//
// JSON: {"version": 1, "started", "output", "stopped", "error", "folders":
// [outcome...], "totals": {...}}; an outcome holds "folder", "archive",
// "status", "renamed", "files", "folders", "bytes_read", "bytes_written",
// "seconds", "warnings" ([{"path", "reason"}...]), "error" and "choices"
// ({"level", "threads", "hidden", "excludes", "encrypted", "name"}: how the
// archive was made; never a password).  CSV has the choices as the last
// columns, excludes joined with "; ".
// CSV: a header row with the outcome's field names, then one row per folder;
// a folder's warnings are joined in one cell as "path: reason; path: reason".
#pragma once

#include <string>

#include "run_account.h"

namespace core {

std::string ReportJson(const RunAccount& account, const std::string& runError = "");
std::string ReportCsv(const RunAccount& account);

// True when `path` asks for JSON (its name ends in ".json", any letter case).
bool IsJsonReportPath(const std::string& path);

// Writes the report atomically: readers see the older file or the whole new
// one.  `runError` says why a run ended before its folders, when it did.
bool WriteReport(const std::string& path, const RunAccount& account, const std::string& runError,
                 std::string& error);

}  // namespace core
