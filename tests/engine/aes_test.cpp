// Encrypted archives: AES-256 in WinZip's AE-2 format, as the independent
// readers take them, and the check before the rename that decrypts them.
#include <gtest/gtest.h>

#include <memory>

#include "aes_entry.h"
#include "engine_test_util.h"
#include "zip32.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::Request;

// Each test gets a fresh temp folder D holding a large compressible text, 200000 random bytes and
// an empty file, so stored, deflated and zero-length entries all pass through the cipher; zip_ is
// the archive path beside D.
class Aes : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint64_t i = 0; text_.size() < (6u << 20); ++i) text_ += "line " + std::to_string(i * 7919 % 100003) + "\n";
    dir_.Write("D/big.txt", text_);  // more than one piece
    dir_.Write("D/noise.bin", RandomBytes(200000, 3));
    dir_.Write("D/empty.txt", "");
    zip_ = dir_.str() + "/D.zip";
  }
  zp::ArchiveRequest Encrypted(const std::string& password) {
    auto request = Request(zip_, {dir_.str() + "/D/*.*"});
    request.password = zp::crypto::SecretText(password);
    return request;
  }
  TempDir dir_;
  std::string text_;
  std::string zip_;
};

TEST_F(Aes, EveryReaderTakesTheRightPasswordAndRefusesAWrongOne) {
  // Level 0 stores and level 6 deflates, so both paths are encrypted and checked.
  for (int level : {0, 6}) {
    auto request = Encrypted("pass word");
    request.level = level;
    auto outcome = Archive(request);
    ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
    EXPECT_EQ(RunTool({"7zz", "t", "-ppass word", ToolPath(zip_)}).exitCode, 0) << level;
    // A password one character off must fail the test run; the right one reaches 7zz with its
    // space inside a single argument.
    EXPECT_NE(RunTool({"7zz", "t", "-ppass-word", ToolPath(zip_)}).exitCode, 0) << level;
    TempDir into;
    auto good = RunTool({"bsdtar", "-xf", ToolPath(zip_), "--passphrase", "pass word", "-C", ToolPath(into.str())});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    // EXPECT_TRUE on the comparison keeps a mismatch from printing 6 MiB of text.
    EXPECT_TRUE(ReadFile(into.path() / "D/big.txt") == text_) << "big.txt differs at level " << level;
    EXPECT_EQ(ReadFile(into.path() / "D/empty.txt"), "");
    // A fresh folder, so files left by the good extraction cannot make a failed one look complete.
    TempDir wrongInto;
    EXPECT_NE(RunTool({"bsdtar", "-xf", ToolPath(zip_), "--passphrase", "wrong", "-C", ToolPath(wrongInto.str())})
                  .exitCode,
              0);
    // zipfile reads the directory: names, sizes and the AES field are plain.
    CommandResult listed = RunTool({"python3", "-c",
                                    "import sys,zipfile\n"
                                    "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                    "  print(i.filename, i.file_size, i.compress_type, i.flag_bits & 1, i.CRC)",
                                    ToolPath(zip_)});
    // Every entry, the empty one included and at either level, must show method 99 (the AE-x
    // marker), the encryption flag bit and a CRC of 0, as AE-2 leaves the CRC out; entries come in
    // name order.
    EXPECT_EQ(listed.out, "D/big.txt " + std::to_string(text_.size()) +
                              " 99 1 0\nD/empty.txt 0 99 1 0\nD/noise.bin 200000 99 1 0\n")
        << listed.err;
  }
}

TEST_F(Aes, AByteChangedOnItsWayToTheFileFailsTheCheckAndKeepsTheOlderArchive) {
  // The first run only measures the archive's size; D.zip is then overwritten with a marker so
  // that a later rename would show.
  ASSERT_EQ(Archive(Encrypted("secret")).code, ZP_OK);
  const uint64_t size = std::filesystem::file_size(PathOf(zip_));
  dir_.Write("D.zip", "older archive");
  // One byte in the middle of the file and one at offset 200, near its start.
  for (uint64_t target : {size / 2, uint64_t{200}}) {
    zp::RunHooks hooks;
    // The flag sits behind a shared_ptr because the lambda captures by value; every copy of the
    // hook shares it, so exactly one byte is flipped per run.
    auto done = std::make_shared<bool>(false);
    hooks.tamper = [=](uint64_t offset, uint8_t* data, size_t n) {
      // offset is where this chunk of n bytes lies in the file; chunks that do not hold target
      // pass unchanged, and the hook returns true on every path.
      if (*done || target < offset || target >= offset + n) return true;
      *done = true;
      data[target - offset] ^= 0x01;
      return true;
    };
    auto outcome = Archive(Encrypted("secret"), hooks);
    EXPECT_EQ(outcome.code, ZP_ERR_WRITE) << target << ": " << outcome.Text();
    EXPECT_NE(outcome.Text().find("the written file failed its check: entry D/"), std::string::npos)
        << outcome.Text();
    // The marker survives, so the failed check stopped the rename.
    EXPECT_EQ(ReadFile(zip_), "older archive");
  }
}

TEST(AesEntryCipher, DecryptsWhatItEncryptsInAnyCutsAndRefusesAnotherPassword) {
  std::string error;
  auto writer = zp::AesEntryCipher::ForWriting("pw", error);
  ASSERT_TRUE(writer) << error;
  std::string data = RandomBytes(100001, 9);
  std::string sealed = data;
  auto* bytes = reinterpret_cast<uint8_t*>(sealed.data());
  // Cuts that do not fall on 16-byte blocks.
  size_t cuts[] = {0, 7, 16, 33, 65536 + 5, sealed.size()};
  for (size_t k = 0; k + 1 < std::size(cuts); ++k) ASSERT_TRUE(writer->Encrypt(bytes + cuts[k], cuts[k + 1] - cuts[k]));
  EXPECT_NE(sealed, data);
  uint8_t code[zp::kAesCodeSize];
  // This code, taken after encryption, must equal the reader's code taken after decryption below.
  ASSERT_TRUE(writer->Code(code));
  std::vector<uint8_t> header = writer->Header();
  bool matches = false;
  // The header holds the salt followed by the password check value, so the second pointer starts
  // kAesSaltSize bytes in; matches reports whether that check value fits the password.
  auto reader = zp::AesEntryCipher::ForReading("pw", header.data(), header.data() + zp::kAesSaltSize, matches, error);
  ASSERT_TRUE(reader && matches) << error;
  ASSERT_TRUE(reader->Decrypt(bytes, sealed.size()));
  EXPECT_TRUE(sealed == data);
  uint8_t again[zp::kAesCodeSize];
  ASSERT_TRUE(reader->Code(again));
  EXPECT_TRUE(std::equal(std::begin(code), std::end(code), std::begin(again)));
  // A password differing only in case still yields a cipher object; the refusal comes only through
  // matches being false.
  auto wrong = zp::AesEntryCipher::ForReading("pW", header.data(), header.data() + zp::kAesSaltSize, matches, error);
  ASSERT_TRUE(wrong);
  EXPECT_FALSE(matches);
}

}  // namespace
