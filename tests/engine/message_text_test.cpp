// Message lines: one line each, valid UTF-8, no longer than a caller takes,
// and a cut line keeps its reason.
#include <gtest/gtest.h>

#include "message_text.h"
#include "test_support.h"
#include "zip32.h"

namespace {

TEST(MessageText, ControlCharactersAndInvalidBytesAreEscaped) {
  struct Row {
    std::string in;
    std::string out;
  };
  const Row rows[] = {
      {"plain text", "plain text"},
      {"new\nline", "new\\nline"},
      {"cr\rtab\t", "cr\\rtab\\t"},
      {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
      {"del\x7f", "del\\x7F"},
      {"r\xc3\xa9sum\xc3\xa9", "r\xc3\xa9sum\xc3\xa9"},           // valid two-byte letters stay
      {"\xf0\x9f\x93\x81 folder", "\xf0\x9f\x93\x81 folder"},      // four-byte character stays
      {"bad\xff\xfe", "bad\\xFF\\xFE"},
      {"cut \xc3", "cut \\xC3"},                                   // sequence cut short
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"next line \xc2\x85", "next line \\u0085"},                // C1 control
      {"separator \xe2\x80\xa8", "separator \\u2028"},
      {"back\\slash", "back\\slash"},
  };
  for (const Row& r : rows) EXPECT_EQ(zp::EscapeForMessage(r.in), r.out) << r.out;
}

// The parts are a one-byte character, a two-byte character, a byte escaped as two characters and a
// byte escaped as four. Together they test that the cut lands between whole units of each width.
TEST(MessageText, LongLineIsCutInTheMiddleKeepingItsReason) {
  for (const std::string& part : {std::string("a"), std::string("\xc3\xa9"), std::string("\n"), std::string("\xff")}) {
    std::string path = "/";
    while (path.size() < 6000) path += part;
    std::string line = zp::MessageLine("warning: cannot read " + path + ": Permission denied (left out)");
    // The path grows past 6000 bytes before escaping, so every part forces a cut.
    EXPECT_LE(line.size(), zp::kMaxMessageBytes);
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    EXPECT_EQ(line.rfind("warning: cannot read /", 0), 0u);
    EXPECT_NE(line.find(" ... "), std::string::npos);
    // The last 31 bytes are the 30-byte reason plus the newline, so the cut was made in the middle
    // and kept the tail.
    EXPECT_EQ(line.substr(line.size() - 31), ": Permission denied (left out)\n");
    std::string body = line.substr(0, line.size() - 1);
    // Escaping the body again changes it if it holds invalid bytes or controls, so a cut through a
    // two-byte character would show up here.
    EXPECT_EQ(zp::EscapeForMessage(body), body) << "no character or escape split by the cut";
  }
  EXPECT_EQ(zp::MessageLine("short"), "short\n");
}

// A name longer than the system takes, through the exported calls: every
// message the caller receives fits, and the last one still says what failed.
std::vector<std::string> g_messages;
// Keeps each non-empty message as its own element, so each line's size can be checked on its own.
int32_t ZP_CALL Collect(const char* message, int32_t length) {
  if (length > 0) g_messages.emplace_back(message, static_cast<size_t>(length));
  return 0;
}

TEST(MessageText, MessagesAboutOverlongPathsFitTheCaller) {
  testing_support::TempDir dir;
  // A single 5000-byte path component.
  std::string deep = dir.str() + "/" + std::string(5000, 'x') + "/*.*";
  std::string archive = dir.str() + "/D.zip";
  ZpCallbacks callbacks{&Collect, nullptr, nullptr, nullptr};
  ZpInit(&callbacks);
  ZpOptions options{};
  ZpSetOptions(&options);
  char* names[] = {deep.data()};
  g_messages.clear();
  int32_t result = ZpArchive(1, archive.data(), names);
  ASSERT_FALSE(g_messages.empty());
  for (const std::string& m : g_messages) {
    // Each message is no longer than 4096 bytes and ends in its only newline.
    EXPECT_LE(m.size(), 4096u);
    EXPECT_EQ(m.find('\n'), m.size() - 1);
  }
  // Where the system's error texts are not the POSIX ones, only the size checks above apply; the
  // failure text cannot be matched.
  if (std::string why = testing_support::WhyNoPosixErrorTexts(); !why.empty())
    GTEST_SKIP() << "every message fits; the reason for the failure is the system's own: " << why;
  EXPECT_EQ(result, ZP_ERR_READ);
  // The last message still carries the system's reason and the note that no archive was written.
  EXPECT_NE(g_messages.back().find("File name too long; no archive was written\n"), std::string::npos)
      << g_messages.back();
}

}  // namespace
