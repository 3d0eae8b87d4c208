// Zip64: an entry over 4 GiB (a sparse file, so it costs no disk) and an
// archive of more than 65,535 entries, read by the independent readers.
#include <fstream>

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "zip32.h"

namespace {

using namespace testing_support;

TEST(Zip64, EntryOverFourGiB) {
  TempDir dir;
  const uint64_t size = (4ull << 30) + 123457;
  ASSERT_TRUE(MakeLargeFile(dir.Folder("D") / "huge.bin", size, "tail"));
  dir.Write("D/after.txt", "an entry after the large one");
  std::string zip = dir.str() + "/D.zip";
  auto outcome = engine_test::Archive(engine_test::Request(zip, {dir.str() + "/D/*.*"}));
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  ExpectAllReadersAccept(zip);
  auto entries = ByName(ReadWithPython(zip));
  EXPECT_EQ(entries["D/huge.bin"].size, size);
  EXPECT_EQ(entries["D/after.txt"].crc, Crc32Of("an entry after the large one"));
}

TEST(Zip64, MoreThan65535Entries) {
  TempDir dir;
  const int count = 65600;
  for (int folder = 0; folder < 41; ++folder) {
    std::filesystem::path sub = dir.Folder("D/" + std::to_string(folder));
    for (int i = folder * 1600; i < std::min(count, (folder + 1) * 1600); ++i)
      std::ofstream(sub / std::to_string(i), std::ios::binary) << std::string(static_cast<size_t>(i % 2), 'x');
  }
  auto request = engine_test::Request(dir.str() + "/D.zip", {dir.str() + "/D/*.*"});
  request.recurse = true;
  request.noFolderEntries = true;
  request.quiet = true;
  auto outcome = engine_test::Archive(request);
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  ExpectAllReadersAccept(dir.str() + "/D.zip");
  EXPECT_EQ(ReadWithPython(dir.str() + "/D.zip").size(), static_cast<size_t>(count));
}

}  // namespace
