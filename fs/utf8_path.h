// std::filesystem paths from and to the program's UTF-8 path text.  A path
// made from a std::string, and path::string(), use the ANSI code page on
// Windows, where a name outside that page is lost; the char8_t forms are
// UTF-8 everywhere.
#pragma once

#include <filesystem>
#include <string>

namespace fs {

inline std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace fs
