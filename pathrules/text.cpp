// Names shown as text and names compared without letter case.
#include <algorithm>
#include <cstdio>

#include "pathrules.h"

namespace pathrules {
namespace {

// One run of foldable code points: `count` codes starting at `first`, spaced `stride` apart, each
// folded by adding `delta`. For example, first 100, count 3 and stride 2 cover 100, 102 and 104
// and no others.
struct FoldRun {
  uint32_t first;
  uint16_t count;
  uint8_t stride;
  int32_t delta;
};

constexpr FoldRun kFoldRuns[] = {
#include "case_folding_table.inc"
};

// The table must be sorted by `first`. upper_bound finds the first run starting after `code`, and
// the run before it is the only candidate. With the run above, 103 gives offset 3, and 3 % 2 != 0
// leaves it unchanged. 104 gives offset 4, and 4 / 2 = 2 < 3, so it folds.
uint32_t FoldCodePoint(uint32_t code) {
  // The last run that starts at or before `code`; runs do not overlap.
  const FoldRun* end = std::end(kFoldRuns);
  const FoldRun* run =
      std::upper_bound(std::begin(kFoldRuns), end, code, [](uint32_t c, const FoldRun& r) { return c < r.first; });
  // No run starts at or before `code`, so nothing folds it.
  if (run == std::begin(kFoldRuns)) return code;
  --run;
  uint32_t offset = code - run->first;
  if (offset % run->stride != 0 || offset / run->stride >= run->count) return code;
  // `delta` may be negative, so the sum is taken in 64 bits before it is narrowed back.
  return static_cast<uint32_t>(static_cast<int64_t>(code) + run->delta);
}

void AppendHex(std::string& out, const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

}  // namespace

std::string EscapeForDisplay(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else if (c < 0x20 || c == 0x7F) AppendHex(out, "\\x%02X", c);
      else out += static_cast<char>(c);
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t length = Utf8SequenceAt(text, i, cp);
    // Only the bad byte is consumed, so the next byte is read afresh and a valid character right
    // after it is kept.
    if (length == 0) {
      AppendHex(out, "\\x%02X", c);
      ++i;
    } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
      // Control characters and separators that some displays break lines at.
      AppendHex(out, "\\u%04X", cp);
      i += length;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

// Folds each valid code point through the table and copies invalid bytes unchanged. Two names
// match without letter case when their folded texts are equal.
std::string FoldCase(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t code = 0;
    size_t length = Utf8SequenceAt(text, i, code);
    if (length == 0) {
      out += text[i++];
      continue;
    }
    AppendUtf8(out, FoldCodePoint(code));
    i += length;
  }
  return out;
}

}  // namespace pathrules
