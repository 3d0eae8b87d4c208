// UTF-8 path text to and from the UTF-16 of the Windows wide-character
// calls, which every Windows file name goes through: a name outside the
// ANSI code page survives only this way.
#pragma once

#include <windows.h>

#include <string>

#include "pathrules.h"

namespace pathrules {

inline std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

inline std::string Narrow(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

// A path as the wide-character file calls take it: long paths in the
// extended-length form (see ExtendedLengthPath), so that a folder nested
// deeper than MAX_PATH is still read and written.
inline std::wstring WidePath(const std::string& path) { return Wide(ExtendedLengthPath(path)); }

}  // namespace pathrules
