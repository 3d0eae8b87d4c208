// The exported C calls, as a caller of the library uses them.
#include <gtest/gtest.h>

#include "test_support.h"
#include "zip32.h"

namespace {

std::string g_messages;
int32_t ZP_CALL Collect(const char* message, int32_t length) {
  g_messages.append(message, static_cast<size_t>(length));
  return 0;
}

int32_t RunWith(ZpOptions options, const std::string& archive, std::vector<std::string> names) {
  g_messages.clear();
  ZpCallbacks callbacks{&Collect, nullptr, nullptr, nullptr};
  ZpInit(&callbacks);
  ZpSetOptions(&options);
  std::vector<char*> table;
  for (std::string& n : names) table.push_back(n.data());
  return ZpArchive(static_cast<int32_t>(table.size()), const_cast<char*>(archive.c_str()), table.data());
}

TEST(CInterface, MakesAnArchiveFromATableOfNames) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", "a");
  ZpOptions options{};
  options.rootDirectory = "\\";
  EXPECT_EQ(RunWith(options, dir.str() + "/D.zip", {"querty", dir.str() + "/D/*.*"}), ZP_OK) << g_messages;
  testing_support::ExpectAllReadersAccept(dir.str() + "/D.zip");
}

TEST(CInterface, UnsupportedOptionsRefuseTheRun) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", "a");
  int32_t ZpOptions::*const words[] = {&ZpOptions::encrypt, &ZpOptions::grow, &ZpOptions::move,
                                       &ZpOptions::deleteEntries, &ZpOptions::crlfToLf, &ZpOptions::repair};
  for (auto word : words) {
    ZpOptions options{};
    options.*word = 1;
    EXPECT_EQ(RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D/*.*"}), ZP_ERR_UNSUPPORTED);
    EXPECT_NE(g_messages.find("does not support"), std::string::npos) << g_messages;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "D.zip"));
  }
  ZpOptions badLevel{};
  badLevel.level = 42;
  EXPECT_EQ(RunWith(badLevel, dir.str() + "/D.zip", {dir.str() + "/D/*.*"}), ZP_ERR_UNSUPPORTED);
}

TEST(CInterface, BadArgumentsAreRefused) {
  ZpOptions options{};
  EXPECT_EQ(RunWith(options, "", {"x"}), ZP_ERR_ARGS);
  g_messages.clear();
  EXPECT_EQ(ZpArchive(2, const_cast<char*>("/tmp/x.zip"), nullptr), ZP_ERR_ARGS);
}

}  // namespace
