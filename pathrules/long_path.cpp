#include "pathrules.h"

#include <vector>

namespace pathrules {
namespace {

bool IsSlash(char c) { return c == '\\' || c == '/'; }

// "C:\..." or "C:/...".
bool IsDrivePath(const std::string& path) {
  return path.size() >= 3 && path[1] == ':' && IsSlash(path[2]) &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The parts after a root, without empty and "." parts, ".." taking away the
// part before it (never the root): what the system's own tidying of a path
// does, and what the extended form leaves undone.
std::string TidyParts(const std::string& rest) {
  std::vector<std::string> parts;
  std::string part;
  auto take = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : rest) {
    if (IsSlash(c)) {
      take();
    } else {
      part += c;
    }
  }
  take();
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? "\\" : "") + parts[i];
  return out;
}

}  // namespace

bool IsExtendedLengthPath(const std::string& path) {
  return path.size() >= 4 && IsSlash(path[0]) && IsSlash(path[1]) && (path[2] == '?' || path[2] == '.') &&
         IsSlash(path[3]);
}

std::string ExtendedLengthPath(const std::string& path) {
  if (path.size() < kLongestPlainPath || IsExtendedLengthPath(path)) return path;
  if (IsDrivePath(path)) {
    std::string tidy = TidyParts(path.substr(3));
    return "\\\\?\\" + path.substr(0, 2) + "\\" + tidy;
  }
  if (IsSlash(path[0]) && IsSlash(path[1]) && path.size() > 2 && !IsSlash(path[2])) {
    // \\server\share\rest: the server and share are the root.
    std::string rest = path.substr(2);
    size_t server = rest.find_first_of("\\/");
    if (server == std::string::npos) return path;
    size_t share = rest.find_first_of("\\/", server + 1);
    std::string root = rest.substr(0, server) + "\\" +
                       rest.substr(server + 1, share == std::string::npos ? std::string::npos : share - server - 1);
    std::string tidy = share == std::string::npos ? std::string() : TidyParts(rest.substr(share + 1));
    return "\\\\?\\UNC\\" + root + (tidy.empty() ? "" : "\\" + tidy);
  }
  return path;  // relative: the system resolves it against the current folder
}

}  // namespace pathrules
