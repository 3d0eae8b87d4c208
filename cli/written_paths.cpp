#include "written_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/folder_list.h"
#include "fs/file_helpers.h"
#include "fs/program_folders.h"
#include "fs/utf8_path.h"
#include "pathrules.h"

namespace cli {
namespace {

namespace stdfs = std::filesystem;

// `path` with links and dots resolved as far as it exists, in the form that
// is compared: without letter case where the system ignores it.
std::string Resolved(const std::string& path) {
  std::error_code ec;
  stdfs::path real = stdfs::weakly_canonical(fs::PathFromUtf8(path), ec);
  std::string text = fs::Utf8FromPath(ec ? fs::PathFromUtf8(path).lexically_normal() : real);
  return fs::NamesIgnoreCase() ? pathrules::FoldCase(text) : text;
}

// How many parts of `path` lie below `folder` (both resolved): 0 when it is
// not below it.
size_t PartsBelow(const std::string& path, const std::string& folder) {
  stdfs::path p = fs::PathFromUtf8(path);
  stdfs::path f = fs::PathFromUtf8(folder);
  auto [fEnd, pAt] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  // A final separator gives an empty last part.
  while (fEnd != f.end() && fEnd->empty()) ++fEnd;
  if (fEnd != f.end()) return 0;
  return static_cast<size_t>(std::distance(pAt, p.end()));
}

bool EndsWithZip(const std::string& name) {
  const std::string folded = pathrules::FoldCase(name);
  return folded.size() > 4 && folded.compare(folded.size() - 4, 4, ".zip") == 0;
}

}  // namespace

std::string WhyNotWritable(const std::string& path, const CliOptions& options) {
  std::error_code ec;
  const stdfs::path native = fs::PathFromUtf8(path);
  stdfs::file_status status = stdfs::symlink_status(native, ec);
  if (stdfs::exists(status) && !stdfs::is_regular_file(status))
    return stdfs::is_directory(status) ? "is a folder"
           : stdfs::is_symlink(status) ? "is a link (name the file itself)"
                                       : "is not a regular file";
  const std::string resolved = Resolved(path);

  for (const std::string& job : options.jobFiles) {
    bool same = stdfs::equivalent(native, fs::PathFromUtf8(job), ec);
    if (same || resolved == Resolved(job)) return "is the job file " + job + " that this run reads";
  }

  std::vector<std::pair<std::string, size_t>> sources;  // folder, parts below it that are its files
  for (const ListEntry& entry : options.entries) {
    switch (entry.kind) {
      case ListEntry::Kind::kFolder:
        sources.emplace_back(entry.path, 1);
        break;
      case ListEntry::Kind::kSubfoldersOf:
        sources.emplace_back(entry.path, 2);  // its subfolders are listed, not its own files
        break;
      case ListEntry::Kind::kSamples:
        for (const std::string& sample : core::SampleFolders(fs::DataFolder(fs::ApplicationFolder())))
          sources.emplace_back(sample, 1);
        break;
    }
  }
  for (const auto& [folder, depth] : sources)
    if (PartsBelow(resolved, Resolved(folder)) >= depth) return "is inside the listed folder " + folder;

  if (!options.output.empty() && PartsBelow(resolved, Resolved(options.output)) == 1 &&
      EndsWithZip(fs::Utf8FromPath(native.filename())))
    return "may be an archive of this run (a .zip file in the output folder)";
  return "";
}

}  // namespace cli
