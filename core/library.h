// Loading a shared library by absolute path, and finding its calls.
#pragma once

#include <string>

namespace core {

class SharedLibrary {
 public:
  // Loads `path`; on failure returns false with the loader's reason.
  bool Load(const std::string& path, std::string& error);
  // The address of `name`, or null with the loader's reason.
  void* Find(const char* name, std::string& error) const;
  bool Loaded() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

// The platform's file name of the shared library called `base`:
// "libBASE.so" on Linux, "BASE.dll" on Windows.
std::string SharedLibraryFileName(const std::string& base);

}  // namespace core
