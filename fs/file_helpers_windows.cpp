#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "file_helpers.h"
#include "listing.h"
#include "wide_text_windows.h"

namespace fs {

bool FileExists(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return !path.empty() && GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

void DeleteFiles(const std::string& path) {
  DWORD attrs = GetFileAttributesW(Wide(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return;
  DeleteFileW(Wide(path).c_str());
}

bool IsFolder(const std::string& path) {
  uint32_t attributes = 0;
  return !path.empty() && FileAttributes(path, attributes) && (attributes & kAttrFolder) != 0;
}

std::string ApplicationFolder() {
  wchar_t buffer[32768];
  DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  std::string path = n > 0 ? Narrow(buffer) : std::string(".");
  size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos) return ".";
  return cut <= 2 ? path.substr(0, cut + 1) : path.substr(0, cut);
}

std::string HomeFolder() {
  const wchar_t* profile = _wgetenv(L"USERPROFILE");
  return profile != nullptr ? Narrow(profile) : std::string("C:\\");
}

std::string CurrentFolder() {
  wchar_t buffer[32768];
  DWORD n = GetCurrentDirectoryW(32768, buffer);
  return n > 0 ? Narrow(buffer) : std::string(".");
}

std::string ToNativeSeparators(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool NamesIgnoreCase() { return true; }

}  // namespace fs
