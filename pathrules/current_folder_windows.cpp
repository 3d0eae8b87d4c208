#include <windows.h>

#include <vector>

#include "pathrules.h"
#include "wide_text_windows.h"

namespace pathrules {

std::string CurrentFolder() {
  // Asked with no buffer, the call answers the length it needs, counting
  // the final zero.
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return kUnknownCurrentFolder;
  std::vector<wchar_t> buffer(needed);
  DWORD n = GetCurrentDirectoryW(needed, buffer.data());
  if (n == 0 || n >= needed) return kUnknownCurrentFolder;
  return Narrow(buffer.data());
}

}  // namespace pathrules
