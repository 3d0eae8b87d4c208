/*
 * Strict UTF-8 by code point. Utf8SequenceAt decodes one well-formed sequence or reports 0.
 * IsValidUtf8 walks a whole text with it, and AppendUtf8 encodes a code point back into bytes.
 */
#include "pathrules.h"

namespace pathrules {

// Returns the sequence length, 1 to 4, and sets `codePoint`. Returns 0 and leaves `codePoint`
// untouched on a bad sequence or when `i` is at or past the end.
size_t Utf8SequenceAt(const std::string& text, size_t i, uint32_t& codePoint) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  if (i >= text.size()) return 0;
  const uint8_t lead = byte(i);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length;
  uint32_t least;
  uint32_t cp;
  // C0, C1 and F5 to FF never lead a sequence: they could only start an
  // overlong form or a code point past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, cp = lead & 0x07;
  } else {
    return 0;
  }
  // The sequence would run past the end of the text.
  if (text.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms, for example E0 80 80 decodes to 0, which is below 0x800. Also rejects
  // values past U+10FFFF and UTF-16 surrogates, which UTF-8 may not carry.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  codePoint = cp;
  return length;
}

bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  uint32_t cp;
  while (i < text.size()) {
    size_t length = Utf8SequenceAt(text, i, cp);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Expects `code` <= 0x10FFFF. A larger value still takes the four-byte branch, and its lead byte
// would not be valid.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace pathrules
