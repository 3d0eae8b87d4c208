/*
 * Keeps an ordered list of names for one archive, together with a set of their comparison keys,
 * and hands the names and the set's options to ZipWithEngine in one call. The list and the key set
 * change together: AddFile inserts into both and RemoveFile erases from both. Contains can
 * therefore answer from the set, while Find walks the list for a position. The constructor seeds
 * both with the placeholder, so every set starts with one entry that the engine never sees.
 */
#include "cgzipfiles.h"

#include <cctype>

#include "app_error.h"
#include "code_module.h"
#include "fs/file_helpers.h"
#include "fs/yield.h"

namespace core {
namespace {

// Keys compare as the file system compares names.
std::string KeyOf(const std::string& name) {
  // In the default C locale std::tolower lowers only ASCII letters, so on a case-insensitive
  // system "A.txt" and "a.txt" share the key "a.txt". Bytes of multi-byte UTF-8 characters are
  // left as they are.
  std::string key = name;
  if (fs::NamesIgnoreCase())
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

constexpr int32_t kAlreadyInList = 2001;
constexpr int32_t kNotInList = 2002;
constexpr int32_t kComponentFailure = 100;

}  // namespace

CGZipFiles::CGZipFiles() {
  // The placeholder gets a key too, so adding its name later is refused as a duplicate, and
  // ZipFileCount starts at zero.
  entries_.push_back(Entry{KeyOf(kPlaceholder), kPlaceholder, true});
  keys_.insert(KeyOf(kPlaceholder));
}

bool CGZipFiles::Contains(const std::string& name) const { return keys_.count(KeyOf(name)) > 0; }

int CGZipFiles::Find(const std::string& name) const {
  std::string key = KeyOf(name);
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].key == key) return static_cast<int>(i);
  return -1;
}

void CGZipFiles::AddFile(const std::string& sFileName) {
  if (Contains(sFileName)) throw AppError(kAlreadyInList, "CGZip::AddFile", "File is already in Zip List");
  entries_.push_back(Entry{KeyOf(sFileName), sFileName, false});
  // The key is computed once, and the set takes its copy from the stored entry.
  keys_.insert(entries_.back().key);
  fs::YieldToEvents();
}

void CGZipFiles::RemoveFile(const std::string& sFileName) {
  if (!Contains(sFileName)) throw AppError(kNotInList, "CGZip::RemoveFile", "File is not in Zip List");
  // Contains has already found the key, so Find returns a valid index here; the key to erase is
  // taken from the stored entry rather than recomputed.
  int at = Find(sFileName);
  keys_.erase(entries_[static_cast<size_t>(at)].key);
  entries_.erase(entries_.begin() + at);
}

std::vector<std::string> CGZipFiles::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.text);
  return names;
}

std::vector<std::string> CGZipFiles::EngineNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_)
    if (!entry.placeholder) names.push_back(entry.text);
  return names;
}

int32_t CGZipFiles::MakeZipFile(EngineRun* run) {
  try {
    // The name table is as long as the set: a folder with any number of
    // subfolders goes to the engine in one run.
    std::vector<std::string> table = EngineNames();
    fs::YieldToEvents();
    EngineOptions options;
    options.ignorePaths = ignorePath_;
    options.recurse = recurse_;
    options.update = updating_;
    // Freshen is always off for a set, whatever other options it carries.
    options.freshen = 0;
    options.systemAndHidden = systemFiles_;
    options.rootDirectory = rootDirectory_;
    return ZipWithEngine(static_cast<int32_t>(table.size()), zipFileName_, table, options, run);
  } catch (...) {
    // Every exception on the way is replaced by this one, so a caller only ever sees code 100 from
    // MakeZipFile.
    throw AppError(kComponentFailure, "Brevanta.CGZipFiles.MakeZipFile", "CGZipFiles component failure");
  }
}

std::string CGZipFiles::GetLastMessage() const { return EngineMessageText(); }

}  // namespace core
