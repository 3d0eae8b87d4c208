// Windows side of the listing primitive: attributes as the file system keeps
// them; symbolic links and junctions carry the link bit, other reparse points
// (cloud placeholders and the like) are ordinary entries.
#include <windows.h>

#include "folder_entries.h"
#include "listing.h"
#include "reparse_windows.h"
#include "wide_text_windows.h"

namespace fs {
namespace {

uint32_t FromWindows(DWORD attrs, uint32_t reparseTag) {
  uint32_t out = 0;
  if (attrs & FILE_ATTRIBUTE_HIDDEN) out |= kAttrHidden;
  if (attrs & FILE_ATTRIBUTE_SYSTEM) out |= kAttrSystem;
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) out |= kAttrFolder;
  if ((attrs & FILE_ATTRIBUTE_REPARSE_POINT) && pathrules::IsLinkReparseTag(reparseTag)) out |= kAttrLink;
  return out;
}

// The system's reason for `code`, and how a listing that failed with it ends.
ListResult Failure(DWORD code, std::string& error) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  error = text != nullptr ? pathrules::Narrow(text) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!error.empty() && (error.back() == '\n' || error.back() == '\r' || error.back() == ' ')) error.pop_back();
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
      return ListResult::kMissing;
    case ERROR_ACCESS_DENIED:
      return ListResult::kDenied;
    default:
      return ListResult::kFailed;
  }
}

}  // namespace

ListResult ReadFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries, std::string& error) {
  entries.clear();
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileExW(pathrules::WidePath(folder + "*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                              nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return Failure(GetLastError(), error);
  do {
    std::string name = pathrules::Narrow(found.cFileName);
    uint32_t attributes = (name == "." || name == "..") ? kAttrFolder : FromWindows(found.dwFileAttributes, found.dwReserved0);
    entries.push_back(FolderEntry{std::move(name), attributes});
  } while (FindNextFileW(h, &found));
  // A listing cut short may have lost any entry.
  DWORD ended = GetLastError();
  FindClose(h);
  if (ended != ERROR_NO_MORE_FILES) {
    entries.clear();
    return Failure(ended, error);
  }
  return ListResult::kListed;
}

bool FileAttributes(const std::string& path, uint32_t& attributes) {
  DWORD attrs = GetFileAttributesW(pathrules::WidePath(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return false;
  attributes = FromWindows(attrs, (attrs & FILE_ATTRIBUTE_REPARSE_POINT) ? pathrules::ReparseTagOf(path) : 0);
  return true;
}

}  // namespace fs
