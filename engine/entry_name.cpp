/*
 * Checks a proposed entry name against each rule in turn and returns the first problem phrase, or
 * an empty string when none applies.
 */
#include "entry_name.h"

#include <cctype>
#include <cstdint>

namespace zp {
namespace {

constexpr size_t kMaxNameBytes = UINT16_MAX;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Whether a ".." part lies in `name` between separators of which `separator`
// says which count.
bool HasParentPart(const std::string& name, bool (*separator)(char)) {
  size_t start = 0;
  // Using <= also checks the part after the last separator: for "a/..", start 2 reaches end 4 and
  // matches.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !separator(name[end])) ++end;
    if (end - start == 2 && name.compare(start, 2, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string EntryNameProblem(const std::string& name) {
  if (name.empty()) return "is empty";
  if (name.find('\0') != std::string::npos) return "holds a NUL byte";
  if (name.size() > kMaxNameBytes) return "is longer than the 65,535 bytes an entry name may have";
  if (IsSeparator(name[0])) return "is absolute";
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return "names a drive";
  // Checking '/' alone first gives slash-split ".." the plain message; the second check then
  // catches backslash cases.
  if (HasParentPart(name, [](char c) { return c == '/'; })) return "holds a \"..\" part";
  if (HasParentPart(name, IsSeparator))
    return "holds a \"..\" part between backslashes, which Windows extractors read as separators";
  return std::string();
}

}  // namespace zp
