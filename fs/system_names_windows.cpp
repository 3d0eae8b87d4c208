/*
 * Windows answers: '/' is rewritten as '\', and names ignore letter case.
 */
#include "system_names.h"

namespace fs {

std::string ToNativeSeparators(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

bool NamesIgnoreCase() { return true; }

}  // namespace fs
