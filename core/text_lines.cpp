/*
 * Splits engine text at each newline, keeping the break with its line, and strips a line's break;
 * "a\r\nb" gives "a\r\n" and "b".
 */
#include "text_lines.h"

namespace core {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::string WithoutBreak(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  // Runs after the newline is gone, so a lone trailing "\r" goes too.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace core
