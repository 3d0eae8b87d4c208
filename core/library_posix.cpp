/*
 * Loads and searches a library through the POSIX dynamic loader, and names the library file in the
 * Linux way.
 */
#include <dlfcn.h>

#include "library.h"

namespace core {

bool SharedLibrary::Load(const std::string& path, std::string& error) {
  // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than at a later
  // call; RTLD_LOCAL keeps its symbols from other loaded libraries.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "unknown reason";
    return false;
  }
  return true;
}

void* SharedLibrary::Find(const char* name, std::string& error) const {
  // Clears any earlier loader error, so the text read below belongs to this lookup.
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (symbol == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : std::string("no entry point ") + name;
  }
  return symbol;
}

}  // namespace core

namespace core {

std::string SharedLibraryFileName(const std::string& base) { return "lib" + base + ".so"; }

}  // namespace core
