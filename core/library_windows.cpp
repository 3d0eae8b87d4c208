#include <windows.h>

#include "library.h"
#include "wide_text_windows.h"

namespace core {

bool SharedLibrary::Load(const std::string& path, std::string& error) {
  // By absolute path only: never through the library search path.
  HMODULE module = LoadLibraryExW(pathrules::Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return false;
  }
  handle_ = module;
  return true;
}

void* SharedLibrary::Find(const char* name, std::string& error) const {
  FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle_), name);
  if (symbol == nullptr) error = std::string("no entry point ") + name;
  return reinterpret_cast<void*>(symbol);
}

}  // namespace core

namespace core {

std::string SharedLibraryFileName(const std::string& base) { return base + ".dll"; }

}  // namespace core
