#include "program_folders.h"

#include "file_helpers.h"
#include "path_text.h"

namespace fs {
namespace {

// The installed tree, below the prefix that holds bin/.
constexpr const char* kLibraryPart = "lib";
constexpr const char* kSharePart = "share";
constexpr const char* kPackagePart = "orlanvey";

// Entries whose presence marks a folder as the one the data ships in.
constexpr const char* kDataEntries[] = {"Samples", "Splash", "HAND-M.CUR"};

// The folder that holds `folder`: "/usr" for "/usr/bin", the root for "/bin".
std::string ParentFolder(const std::string& folder) {
  std::string text = folder;
  while (text.size() > 1 && text.back() == kNativeSeparator) text.pop_back();
  size_t cut = text.find_last_of(kNativeSeparator);
  if (cut == std::string::npos) return text;
  return cut == 0 ? std::string(1, kNativeSeparator) : text.substr(0, cut);
}

// <parent of the application folder>/<part>/orlanvey.
std::string InstalledFolder(const std::string& applicationFolder, const char* part) {
  return EnsureFinalSeparator(ParentFolder(applicationFolder)) + part + kNativeSeparator + kPackagePart;
}

}  // namespace

std::string EngineFolder(const std::string& applicationFolder, const std::string& fileName) {
  if (FileExists(EnsureFinalSeparator(applicationFolder) + fileName)) return applicationFolder;
  std::string installed = InstalledFolder(applicationFolder, kLibraryPart);
  if (FileExists(EnsureFinalSeparator(installed) + fileName)) return installed;
  return applicationFolder;
}

std::string DataFolder(const std::string& applicationFolder) {
  for (const char* entry : kDataEntries)
    if (FileExists(EnsureFinalSeparator(applicationFolder) + entry)) return applicationFolder;
  std::string installed = InstalledFolder(applicationFolder, kSharePart);
  if (IsFolder(installed)) return installed;
  return applicationFolder;
}

}  // namespace fs
