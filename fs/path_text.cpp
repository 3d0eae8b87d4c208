#include "path_text.h"

namespace fs {

std::string CollapseSeparators(const std::string& text, char sep) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  // With '\' a leading pair starts a network path (\\server\share) or the
  // system's literal form (\\?\C:\); as one separator it would name a
  // folder on the current drive.
  if (sep == '\\' && text.size() >= 2 && text[0] == sep && text[1] == sep) {
    out = text.substr(0, 2);
    i = 2;
    while (i < text.size() && text[i] == sep) ++i;
  }
  for (; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == sep && i + 1 < text.size() && text[i + 1] == sep) ++i;
  }
  return out;
}

std::string EnsureFinalSeparator(const std::string& text, char sep) {
  if (!text.empty() && text.back() == sep) return text;
  return text + sep;
}

std::string DropFinalCharacter(const std::string& text) {
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

std::vector<std::string> SplitAtSeparator(const std::string& text, char sep) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == sep) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string LastPathPart(const std::string& text, char sep) { return SplitAtSeparator(text, sep).back(); }

bool IsEmptyOrRoot(const std::string& text, char sep) {
  constexpr size_t kLongestDriveRoot = 3;  // "C:\"
  if (sep == '\\') return text.size() <= kLongestDriveRoot;
  return text.empty() || text == std::string(1, sep);
}

}  // namespace fs
