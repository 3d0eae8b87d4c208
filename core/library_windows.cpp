/*
 * Loads and searches a library through the Windows loader, converting the UTF-8 path to UTF-16
 * first.
 */
#include <windows.h>

#include "library.h"

namespace core {

bool SharedLibrary::Load(const std::string& path, std::string& error) {
  // The first call only measures: with a length of -1 the count includes the terminating null, and
  // the second call fills a buffer of that size.
  int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
  // By absolute path only: never through the library search path.
  HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return false;
  }
  handle_ = module;
  return true;
}

void* SharedLibrary::Find(const char* name, std::string& error) const {
  FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle_), name);
  // GetProcAddress sets no text reason, so the error names the missing entry point.
  if (symbol == nullptr) error = std::string("no entry point ") + name;
  return reinterpret_cast<void*>(symbol);
}

}  // namespace core

namespace core {

std::string SharedLibraryFileName(const std::string& base) { return base + ".dll"; }

}  // namespace core
