/*
 * Checks the separator helpers as pure text rules: a shared table runs every case twice, once with
 * '\' and once with '/', since each helper takes its separator as an argument. Separate tests
 * cover what only one separator does: a leading pair in collapsing, splitting into parts and the
 * empty-or-root check.
 */
#include "fs/path_text.h"

#include <gtest/gtest.h>

namespace {

// rule picks the helper that Apply calls; input and expected are written with '\'.
struct Row {
  const char* rule;
  std::string input;
  std::string expected;
};

// An unknown rule gives "?", which matches no expected text, so a misspelt row fails rather than
// passing silently.
std::string Apply(const std::string& rule, const std::string& input, char sep) {
  if (rule == "collapse") return fs::CollapseSeparators(input, sep);
  if (rule == "ensure") return fs::EnsureFinalSeparator(input, sep);
  // DropFinalCharacter takes no separator and removes the last character whatever it is.
  if (rule == "drop") return fs::DropFinalCharacter(input);
  if (rule == "last") return fs::LastPathPart(input, sep);
  return "?";
}

// Rows are written with '\'; each runs as written and again with '/'.
const Row kRows[] = {
    {"collapse", "C:\\\\Name\\", "C:\\Name\\"},
    {"collapse", "a\\\\\\b", "a\\\\b"},  // three in a row become two
    {"collapse", "a\\\\\\\\b", "a\\\\b"},
    {"collapse", "plain", "plain"},
    {"collapse", "", ""},
    {"ensure", "C:\\", "C:\\"},
    {"ensure", "C:\\Zips", "C:\\Zips\\"},
    {"ensure", "", "\\"},
    {"drop", "C:\\A\\", "C:\\A"},
    {"drop", "", ""},
    {"last", "C:\\Data\\Photos", "Photos"},
    {"last", "Photos", "Photos"},
    {"last", "C:\\Data\\", ""},
};

// With sep '\' the text comes back unchanged, so the first pass runs each row exactly as written.
std::string WithSeparator(std::string text, char sep) {
  for (char& c : text)
    if (c == '\\') c = sep;
  return text;
}

TEST(PathText, RulesWithBothSeparators) {
  for (char sep : {'\\', '/'}) {
    for (const Row& row : kRows) {
      EXPECT_EQ(Apply(row.rule, WithSeparator(row.input, sep), sep), WithSeparator(row.expected, sep))
          << row.rule << " of " << WithSeparator(row.input, sep);
    }
  }
}

// A network path and the literal form keep their leading pair with '\'; on
// POSIX a leading pair is one separator.
TEST(PathText, CollapseKeepsTheStartOfANetworkPath) {
  // The leading "\\" pair survives while the doubled separator after "share" becomes one.
  EXPECT_EQ(fs::CollapseSeparators("\\\\server\\share\\\\Folder", '\\'), "\\\\server\\share\\Folder");
  EXPECT_EQ(fs::CollapseSeparators("\\\\?\\C:\\Data", '\\'), "\\\\?\\C:\\Data");
  // Three leading separators give two, the network-path start.
  EXPECT_EQ(fs::CollapseSeparators("\\\\\\server\\share", '\\'), "\\\\server\\share");
  // With '/' the leading pair is cut to one.
  EXPECT_EQ(fs::CollapseSeparators("//server/share", '/'), "/server/share");
}

TEST(PathText, SplitAtEverySeparator) {
  // A leading or final separator yields an empty part at that end.
  EXPECT_EQ(fs::SplitAtSeparator("C:\\Data\\Photos", '\\'), (std::vector<std::string>{"C:", "Data", "Photos"}));
  EXPECT_EQ(fs::SplitAtSeparator("/x/Photos/", '/'), (std::vector<std::string>{"", "x", "Photos", ""}));
  // Empty text splits into one empty part, not zero parts.
  EXPECT_EQ(fs::SplitAtSeparator("", '/'), (std::vector<std::string>{""}));
}

// Add One Folder refuses these: no folder of their own below a root.
TEST(PathText, EmptyOrRootWithEachSeparator) {
  struct Case {
    std::string text;
    char sep;
    bool refused;
  };
  // "C:/" is not refused with '/', while "C:\" and "D:" are with '\'; a network share counts as a
  // folder below a root.
  const Case cases[] = {
      {"", '/', true},        {"/", '/', true},          {"/x", '/', false},         {"C:/", '/', false},
      {"", '\\', true},      {"C:\\", '\\', true},     {"D:", '\\', true},         {"C:\\x", '\\', false},
      {"\\\\server\\share", '\\', false},
  };
  for (const Case& c : cases) EXPECT_EQ(fs::IsEmptyOrRoot(c.text, c.sep), c.refused) << c.text;
}

}  // namespace
