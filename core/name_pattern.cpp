// Archive name patterns ({name}, {date}, {time}): kept apart from the batch
// run so that the job-file reader can check a pattern without the run.
#include <string>
#include <vector>

#include "archiving.h"

namespace core {

namespace {

// The pattern's pieces: literal text, or a field between braces.
struct PatternPiece {
  bool field;
  std::string text;
};

bool SplitPattern(const std::string& pattern, std::vector<PatternPiece>& pieces, std::string& problem) {
  size_t at = 0;
  while (at < pattern.size()) {
    size_t open = pattern.find_first_of("{}", at);
    if (open == std::string::npos) {
      pieces.push_back({false, pattern.substr(at)});
      break;
    }
    if (open > at) pieces.push_back({false, pattern.substr(at, open - at)});
    size_t close = pattern.find('}', open);
    if (pattern[open] == '}' || close == std::string::npos) {
      problem = "an unmatched brace";
      return false;
    }
    std::string field = pattern.substr(open + 1, close - open - 1);
    if (field != "name" && field != "date" && field != "time") {
      problem = "an unknown field {" + field + "} (use {name}, {date} and {time})";
      return false;
    }
    pieces.push_back({true, field});
    at = close + 1;
  }
  return true;
}

std::string Fill(const std::vector<PatternPiece>& pieces, const std::string& lastPart, const NameStamp& stamp) {
  std::string out;
  for (const PatternPiece& p : pieces) {
    if (!p.field) out += p.text;
    else if (p.text == "name") out += lastPart;
    else if (p.text == "date") out += stamp.date;
    else out += stamp.time;
  }
  return out;
}

}  // namespace

std::string NamePatternProblem(const std::string& pattern) {
  std::vector<PatternPiece> pieces;
  std::string problem;
  if (pattern.empty()) return "the archive name pattern is empty";
  if (!SplitPattern(pattern, pieces, problem)) return "the archive name pattern has " + problem;
  for (const PatternPiece& p : pieces)
    if (!p.field && p.text.find_first_of("/\\") != std::string::npos)
      return "the archive name pattern may not hold a path separator";
  // Whatever the fields give, the name must be more than dots.
  std::string sample = Fill(pieces, "", NameStamp{});
  bool fields = false;
  for (const PatternPiece& p : pieces) fields = fields || p.field;
  if (!fields && (sample == "." || sample == ".."))
    return "the archive name pattern gives no usable name";
  return "";
}

std::string ArchiveStem(const std::string& pattern, const std::string& lastPart, const NameStamp& stamp) {
  std::vector<PatternPiece> pieces;
  std::string problem;
  if (!SplitPattern(pattern, pieces, problem)) return lastPart;
  return Fill(pieces, lastPart, stamp);
}

}  // namespace core
