// The check before the rename reads the new archive back from its file: a
// byte changed or a block lost on the way from the writer to the file fails
// the run with the entry named, and the older archive stays.
#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include <zlib.h>

#include "engine_test_util.h"
#include "verify.h"
#include "zip32.h"
#include "zip_writer.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::Request;

uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Where an entry lies in an archive, found by walking its local headers
// (none of the entries here needs Zip64).
struct Place {
  uint64_t header = 0;
  uint64_t data = 0;
  uint64_t compressedSize = 0;
  uint64_t centralRecord = 0;
};

Place Locate(const std::string& bytes, const std::string& name) {
  Place place;
  size_t at = 0;
  while (Le32(bytes, at) == 0x04034b50) {
    uint64_t size = Le32(bytes, at + 18);
    size_t data = at + 30 + Le16(bytes, at + 26) + Le16(bytes, at + 28);
    if (bytes.compare(at + 30, Le16(bytes, at + 26), name) == 0) {
      place.header = at;
      place.data = data;
      place.compressedSize = size;
    }
    at = data + size;
  }
  size_t central = bytes.rfind(name);  // the central record's copy of the name comes last
  place.centralRecord = central - 46;
  return place;
}

std::string Text(size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) text += "line " + std::to_string(i * 7919LL % 100003) + "\n";
  return text;
}

class Verify : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("D/a-small.txt", "small");
    dir_.Write("D/big.txt", Text(6u << 20));  // two deflated pieces
    dir_.Write("D/noise.bin", RandomBytes(300000, 7));  // stored
    dir_.Folder("out");
    zip_ = dir_.str() + "/out/D.zip";
    dir_.Write("out/D.zip", "older archive bytes");
    // The archive a clean run makes, to find where each entry lies: runs of
    // the same files give the same bytes.
    dir_.Folder("clean");
    std::string clean = dir_.str() + "/clean/D.zip";
    ASSERT_EQ(Archive(Request(clean, {dir_.str() + "/D/*.*"})).code, ZP_OK);
    clean_ = ReadFile(clean);
  }
  void ExpectOlderArchiveKept() {
    EXPECT_TRUE(ReadFile(zip_) == "older archive bytes") << "the older archive changed";
    EXPECT_TRUE(TempFilesIn(dir_.path() / "out").empty());
  }
  TempDir dir_;
  std::string zip_;
  std::string clean_;
};

enum class Harm { kFlip, kDrop };

// Changes the byte at `target` on its way to the file, or drops the whole
// write that holds it, once.
zp::RunHooks Damage(uint64_t target, Harm harm) {
  zp::RunHooks hooks;
  auto done = std::make_shared<bool>(false);
  hooks.tamper = [=](uint64_t offset, uint8_t* data, size_t size) {
    if (*done || target < offset || target >= offset + size) return true;
    *done = true;
    if (harm == Harm::kDrop) return false;
    data[target - offset] ^= 0x20;
    return true;
  };
  return hooks;
}

TEST_F(Verify, DamageOnTheWayToTheFileFailsTheRunAndNamesTheEntry) {
  struct Case {
    const char* label;
    const char* entry;
    Harm harm;
    uint64_t (*where)(const Place&);
  };
  const Case cases[] = {
      {"a byte of a deflated piece", "D/big.txt", Harm::kFlip, [](const Place& p) { return p.data + 1000; }},
      {"a byte of the last piece", "D/big.txt", Harm::kFlip,
       [](const Place& p) { return p.data + p.compressedSize - 100; }},
      {"a block of a large entry lost", "D/big.txt", Harm::kDrop,
       [](const Place& p) { return p.data + p.compressedSize / 2; }},
      {"a byte of a stored entry", "D/noise.bin", Harm::kFlip, [](const Place& p) { return p.data + 123456; }},
      {"a block of a stored entry lost", "D/noise.bin", Harm::kDrop, [](const Place& p) { return p.data + 200000; }},
      {"a byte of a small entry", "D/a-small.txt", Harm::kFlip, [](const Place& p) { return p.data + 2; }},
      {"the name in a local header", "D/a-small.txt", Harm::kFlip, [](const Place& p) { return p.header + 32; }},
      {"the CRC in a central record", "D/noise.bin", Harm::kFlip, [](const Place& p) { return p.centralRecord + 17; }},
  };
  for (const Case& c : cases) {
    Place place = Locate(clean_, c.entry);
    ASSERT_GT(place.compressedSize, 0u) << c.label;
    auto outcome = Archive(Request(zip_, {dir_.str() + "/D/*.*"}), Damage(c.where(place), c.harm));
    EXPECT_EQ(outcome.code, ZP_ERR_WRITE) << c.label << ": " << outcome.Text();
    EXPECT_NE(outcome.Text().find("failed its check"), std::string::npos) << c.label << ": " << outcome.Text();
    EXPECT_NE(outcome.Text().find(c.entry), std::string::npos) << c.label << ": " << outcome.Text();
    ExpectOlderArchiveKept();
  }
}

// Every byte of a small archive, each changed on its way to the file in turn
// (every write that covers it): headers, names, extra fields, attributes,
// deflated and stored data, the directory and the end record.  Each run must
// fail its check and keep the older archive.
TEST(VerifySweep, EveryChangedByteFailsTheRun) {
  TempDir dir;
  dir.Write("S/notes.txt", Text(700));                 // deflated
  dir.Write("S/sub/caf\xc3\xa9.bin", RandomBytes(90, 3));  // stored, a UTF-8 name
  dir.Folder("out");
  const std::string zip = dir.str() + "/out/S.zip";
  auto request = Request(zip, {dir.str() + "/S"});
  request.recurse = true;
  ASSERT_EQ(Archive(request).code, ZP_OK);
  const std::string clean = ReadFile(zip);
  ExpectAllReadersAccept(zip);
  const std::string older = "older archive bytes";
  size_t caught = 0;
  std::string missed;
  for (uint64_t target = 0; target < clean.size(); ++target) {
    dir.Write("out/S.zip", older);
    zp::RunHooks hooks;
    const uint8_t flip = static_cast<uint8_t>(1u << (target % 8));
    hooks.tamper = [=](uint64_t offset, uint8_t* data, size_t size) {
      if (target >= offset && target < offset + size) data[target - offset] ^= flip;
      return true;
    };
    auto outcome = Archive(request, hooks);
    if (outcome.code == ZP_ERR_WRITE && ReadFile(zip) == older && TempFilesIn(dir.path() / "out").empty())
      ++caught;
    else
      missed += " " + std::to_string(target) + " (code " + std::to_string(outcome.code) + ")";
  }
  std::cout << "bit flips caught: " << caught << " of " << clean.size() << "\n";
  EXPECT_EQ(caught, clean.size()) << "not caught at offsets" << missed;
}

// An entry opened with Zip64 fields gets its sizes filled in twice (the
// saturated 32-bit fields and the Zip64 block): the bytes the check expects
// are those of the finished header, and a change anywhere is found.
TEST(VerifySweep, EntryWithReservedZip64FieldsIsComparedByteForByte) {
  zp::MemorySink sink;
  zp::ZipWriter zip(sink);
  ASSERT_TRUE(zip.Open());
  const std::string data = "bytes of an entry that could have reached 4 GiB";
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  zp::EntryHeader h;
  h.name = "big.bin";
  h.dosTime = zp::ZipWriter::DosTime(1700000000);
  h.mtime = 1700000000;
  h.externalAttributes = 0100644u << 16;
  h.madeBy = 3u << 8 | 20;
  h.zip64 = true;
  ASSERT_TRUE(zip.BeginEntry(h));
  ASSERT_TRUE(zip.WriteData(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  ASSERT_TRUE(zip.EndEntry(data.size(), crc));
  ASSERT_TRUE(zip.Close());
  const zp::WrittenArchive written = zip.TakeWritten();
  std::vector<uint8_t> bytes = sink.Bytes();
  zp::Reporter reporter(nullptr);
  std::string error;
  zp::MemorySource clean(bytes.data(), bytes.size());
  ASSERT_EQ(zp::VerifyArchive(clean, written, 2, reporter, error), ZP_OK) << error;
  size_t caught = 0;
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::vector<uint8_t> changed = bytes;
    changed[at] ^= static_cast<uint8_t>(1u << (at % 8));
    zp::MemorySource source(changed.data(), changed.size());
    if (zp::VerifyArchive(source, written, 2, reporter, error) == ZP_ERR_WRITE) ++caught;
  }
  EXPECT_EQ(caught, bytes.size());
  // Nothing may follow the archive either.
  bytes.push_back(0);
  zp::MemorySource longer(bytes.data(), bytes.size());
  EXPECT_EQ(zp::VerifyArchive(longer, written, 2, reporter, error), ZP_ERR_WRITE);
}

TEST_F(Verify, WithoutTheCheckTheDamageReachesTheArchive) {
  Place place = Locate(clean_, "D/noise.bin");
  auto request = Request(zip_, {dir_.str() + "/D/*.*"});
  request.verify = false;
  auto outcome = Archive(request, Damage(place.data + 1000, Harm::kFlip));
  EXPECT_EQ(outcome.code, ZP_OK) << outcome.Text();
  EXPECT_NE(testing_support::Run({"7zz", "t", zip_}).exitCode, 0) << "7-Zip found no damage";
}

TEST_F(Verify, EntriesKeptByAnUpdateAreCheckedToo) {
  // An entry copied from the older archive comes as one stream; one this
  // large is checked by streaming it.
  dir_.Write("D/huge.txt", Text(20u << 20));
  std::string zip = dir_.str() + "/clean/D.zip";
  ASSERT_EQ(Archive(Request(zip, {dir_.str() + "/D/*.*"})).code, ZP_OK);
  std::string older = ReadFile(zip);
  dir_.Write("D/new.txt", "added by the update");
  auto request = Request(zip, {dir_.str() + "/D/*.*"});
  request.update = true;
  Place place = Locate(older, "D/huge.txt");
  auto outcome = Archive(request, Damage(place.data + place.compressedSize / 3, Harm::kFlip));
  EXPECT_EQ(outcome.code, ZP_ERR_WRITE) << outcome.Text();
  EXPECT_NE(outcome.Text().find("D/huge.txt"), std::string::npos) << outcome.Text();
  EXPECT_TRUE(ReadFile(zip) == older) << "the older archive changed";

  auto clean = Archive(request);
  ASSERT_EQ(clean.code, ZP_OK) << clean.Text();
  ExpectAllReadersAccept(zip);
  EXPECT_EQ(ByName(ReadWithPython(zip)).count("D/new.txt"), 1u);
}

}  // namespace
