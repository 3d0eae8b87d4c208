#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <cwchar>
#include <vector>

#include "file_helpers.h"
#include "listing.h"
#include "path_text.h"
#include "wide_text_windows.h"

namespace fs {
namespace {

// The longest path the wide-character calls take, in UTF-16 units.
constexpr DWORD kLongestPath = 32768;

}  // namespace

bool FileExists(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return !path.empty() && GetFileAttributesExW(pathrules::WidePath(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

void DeleteFiles(const std::string& path) {
  DWORD attrs = GetFileAttributesW(pathrules::WidePath(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return;
  DeleteFileW(pathrules::WidePath(path).c_str());
}

bool IsFolder(const std::string& path) {
  uint32_t attributes = 0;
  return !path.empty() && FileAttributes(path, attributes) && (attributes & kAttrFolder) != 0;
}

std::string ApplicationFolder() {
  wchar_t buffer[kLongestPath];
  DWORD n = GetModuleFileNameW(nullptr, buffer, kLongestPath);
  std::string path = n > 0 ? pathrules::Narrow(buffer) : std::string(".");
  size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos) return ".";
  return cut <= 2 ? path.substr(0, cut + 1) : path.substr(0, cut);
}

std::string HomeFolder() {
  const wchar_t* profile = _wgetenv(L"USERPROFILE");
  return profile != nullptr ? pathrules::Narrow(profile) : std::string("C:\\");
}

// The Documents folder, where the user keeps files and may write: the root
// of the system drive is not writable for a standard user.
std::string DefaultOutputFolder() {
  wchar_t* documents = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents)))
    folder = pathrules::Narrow(documents);
  CoTaskMemFree(documents);
  if (folder.empty()) folder = HomeFolder();
  return EnsureFinalSeparator(folder);
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

namespace {

// Length of the part of `path` the file system does not name by folders:
// "C:\", "\\server\share\", "\\?\C:\", "\\?\UNC\server\share\"; 0 for a
// relative path.
size_t RootLength(const std::string& path) {
  auto throughSeparators = [&](size_t from, int count) {
    int seen = 0;
    for (size_t i = from; i < path.size(); ++i)
      if (path[i] == '\\' && ++seen == count) return i + 1;
    return std::string::npos;
  };
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return 3;
  if (pathrules::IsExtendedLengthPath(path)) {
    if (path.size() >= 7 && path[5] == ':' && path[6] == '\\') return 7;
    if (path.compare(4, 4, "UNC\\") == 0) return throughSeparators(8, 2);
    return std::string::npos;
  }
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return throughSeparators(2, 2);
  return 0;
}

}  // namespace

std::string NameAsStored(const std::string& path) {
  const std::string native = ToNativeSeparators(path);
  const size_t root = RootLength(native);
  if (root == 0 || root == std::string::npos || root >= native.size()) return path;
  std::string out = native.substr(0, root);
  const std::vector<std::string> parts = SplitAtSeparator(native.substr(root), '\\');
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    // "." and ".." name a folder by where it sits, and a pattern matches
    // other names: such a path is left as typed.
    if (part == "." || part == ".." || part.find_first_of("*?") != std::string::npos) return path;
    if (part.empty()) {
      if (i + 1 == parts.size()) break;  // the final separator
      return path;
    }
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileExW(pathrules::WidePath(out + part).c_str(), FindExInfoBasic, &found,
                                FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return path;
    FindClose(h);
    out += pathrules::Narrow(found.cFileName);
    if (i + 1 < parts.size()) out += '\\';
  }
  return out;
}

WallClock LocalWallClock(int64_t when) {
  // The C runtime's localtime reads TZ by rules of its own, which know no
  // zone names such as "Europe/Berlin", and ignores the system's time zone;
  // the system's conversion is what the clock on the taskbar shows.
  constexpr int64_t kTicksPerSecond = 10000000;
  constexpr int64_t kUnixEpochInFileTime = 11644473600LL;
  WallClock clock;
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>((when + kUnixEpochInFileTime) * kTicksPerSecond);
  FILETIME utc{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME universal{}, local{};
  if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    return clock;
  FILETIME localAsUtc;
  if (!SystemTimeToFileTime(&local, &localAsUtc)) return clock;
  ULARGE_INTEGER shifted;
  shifted.LowPart = localAsUtc.dwLowDateTime;
  shifted.HighPart = localAsUtc.dwHighDateTime;
  int64_t offsetSeconds = static_cast<int64_t>(shifted.QuadPart / kTicksPerSecond) - kUnixEpochInFileTime - when;
  return WallClock{local.wYear,   local.wMonth,  local.wDay, local.wHour, local.wMinute, local.wSecond,
                   static_cast<int>(offsetSeconds / 60)};
}

}  // namespace fs
