// A failed or cancelled run leaves an older archive byte-identical and no
// temporary file behind, and never touches the source files.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "zip32.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::Request;

// Every test starts with a small file, a text file of about 5 MiB, and an existing D.zip of known
// bytes that each failed run must leave unchanged.
class Safety : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("D/small.txt", "small");
    std::string big;
    // Lines are added until the text reaches 5 << 20 bytes. i*7919 is computed as long long
    // because i passes 500000, and the product would overflow an int.
    for (int i = 0; big.size() < (5u << 20); ++i) big += "line " + std::to_string(i * 7919LL % 100003) + "\n";
    dir_.Write("D/big.txt", big);
    zip_ = dir_.str() + "/out/D.zip";
    dir_.Folder("out");
    dir_.Write("out/D.zip", "older archive bytes");
  }
  // Checks that the older archive is byte-identical, that no temporary file is left, and that a
  // source file still holds its content.
  void ExpectOlderArchiveKept() {
    EXPECT_TRUE(ReadFile(zip_) == "older archive bytes") << "the older archive changed";
    EXPECT_TRUE(TempFilesIn(dir_.path() / "out").empty());
    EXPECT_EQ(ReadFile(dir_.path() / "D/small.txt"), "small");
  }
  TempDir dir_;
  std::string zip_;
};

TEST_F(Safety, WriteFailureAtAnyPointKeepsTheOlderArchive) {
  // The write fails after 0, 30, 5000 or 600000 bytes, which covers points from the very first
  // byte to deep inside the big file's data.
  for (uint64_t failAfter : {0ull, 30ull, 5000ull, 600000ull}) {
    zp::RunHooks hooks;
    hooks.failWriteAfter = failAfter;
    auto outcome = Archive(Request(zip_, {dir_.str() + "/D/*.*"}), hooks);
    EXPECT_EQ(outcome.code, ZP_ERR_WRITE) << "after " << failAfter << " bytes";
    EXPECT_NE(outcome.Text().find("injected write failure"), std::string::npos) << outcome.Text();
    ExpectOlderArchiveKept();
  }
}

TEST_F(Safety, CancelFromTheMessageSinkKeepsTheOlderArchive) {
  for (int stopAt : {1, 2}) {
    int calls = 0;
    // The callback returns false to cancel: with stopAt 1 the first message gives 1 < 1, which is
    // false, and with stopAt 2 the second message cancels.
    zp::Reporter reporter([&](const std::string&) { return ++calls < stopAt; });
    int code = zp::RunArchive(Request(zip_, {dir_.str() + "/D/*.*"}), reporter);
    EXPECT_EQ(code, ZP_ERR_CANCELLED) << "stop at message " << stopAt;
    ExpectOlderArchiveKept();
  }
}

TEST_F(Safety, MissingOutputFolderFailsCleanly) {
  // A missing output folder is reported as a write error, and the message names that folder.
  auto outcome = Archive(Request(dir_.str() + "/no-such-folder/D.zip", {dir_.str() + "/D/*.*"}));
  EXPECT_EQ(outcome.code, ZP_ERR_WRITE);
  EXPECT_NE(outcome.Text().find("no-such-folder"), std::string::npos) << outcome.Text();
}

TEST_F(Safety, SuccessReplacesTheOlderArchiveWhole) {
  // A successful run replaces the older bytes with an archive every reader accepts, and leaves no
  // temporary file behind.
  ASSERT_EQ(Archive(Request(zip_, {dir_.str() + "/D/*.*"})).code, ZP_OK);
  ExpectAllReadersAccept(zip_);
  EXPECT_TRUE(TempFilesIn(dir_.path() / "out").empty());
}

}  // namespace
