// Which text is strictly valid UTF-8: what the archive's UTF-8 flag and the
// engine's messages rely on.
#include <gtest/gtest.h>

#include "pathrules.h"

namespace {

// The rows cover each sequence length, both edges of the surrogate range, overlong forms, values
// past the last code point, bad lead bytes and sequences cut off at the end or before ASCII.
TEST(Utf8, ValidAndInvalidByTable) {
  struct Row {
    const char* what;
    std::string text;
    bool valid;
  };
  const Row rows[] = {
      {"empty", "", true},
      {"ASCII", "plain.txt", true},
      {"two bytes", "\xC3\xA4", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"last code point", "\xF4\x8F\xBF\xBF", true},
      {"just below the surrogates", "\xED\x9F\xBF", true},
      {"just above the surrogates", "\xEE\x80\x80", true},
      {"high surrogate", "surr\xED\xA0\x80.txt", false},
      {"low surrogate", "\xED\xBF\xBF", false},
      {"overlong slash", "over\xC0\xAFlong.txt", false},
      {"overlong C1", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"FF", "\xFF", false},
      {"lone continuation", "\x80", false},
      {"cut short at the end", "ab\xE2\x82", false},
      {"cut short before ASCII", "\xE2\x82z", false},
      {"Latin-1 byte", "caf\xE9", false},
  };
  // On failure the row's label is printed rather than its text, since most of the invalid texts
  // are not printable.
  for (const Row& r : rows) EXPECT_EQ(pathrules::IsValidUtf8(r.text), r.valid) << r.what;
}

TEST(Utf8, SequenceLengthAndCodePoint) {
  uint32_t cp = 0;
  // Utf8SequenceAt returns the byte length of the sequence that starts at the given index and
  // stores its code point in cp; here the sequence starts at index 1, after the 'a'.
  EXPECT_EQ(pathrules::Utf8SequenceAt("a\xF0\x9F\x98\x80", 1, cp), 4u);
  EXPECT_EQ(cp, 0x1F600u);
  // cp is overwritten by each successful call, so this checks the one-byte case too.
  EXPECT_EQ(pathrules::Utf8SequenceAt("a", 0, cp), 1u);
  EXPECT_EQ(cp, 0x61u);
  EXPECT_EQ(pathrules::Utf8SequenceAt("\xC3\xA4", 1, cp), 0u);  // a continuation byte leads nothing
  EXPECT_EQ(pathrules::Utf8SequenceAt("a", 1, cp), 0u);         // past the end
}

}  // namespace
