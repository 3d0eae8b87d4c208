// Update reads the older archive as hostile input: an archive the reader
// cannot fully account for, or one that would pass a dangerous name or
// damaged data into the new archive, is refused with the older file left
// exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "engine_test_util.h"
#include "zip32.h"
#include "zip_reader.h"

namespace {

using namespace testing_support;
using engine_test::Archive;
using engine_test::FilesIn;
using engine_test::Outcome;
using engine_test::Request;

using Bytes = std::vector<uint8_t>;

// Little-endian, as ZIP stores numbers. The top byte is cast to unsigned before the 24-bit shift
// so that a byte of 0x80 or more cannot shift into int's sign bit.
uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// The Put helpers overwrite bytes in place; the Append helpers below grow the buffer. All of them
// are little-endian.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Append64(Bytes& b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Append32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Append16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Where the records of an archive without comment lie.
struct Layout {
  // With no comment, the end record is the last 22 bytes.
  size_t end;                      // the end record
  std::vector<size_t> central;     // central directory records, in order
  std::map<std::string, size_t> byName;  // record index by name
  // Offset 42 of a central record holds the offset of its local header.
  size_t Local(const Bytes& b, const std::string& name) const { return Get32(b, central[byName.at(name)] + 42); }
  // Data begins after the 30-byte local header and the local name and extra lengths (at 26 and
  // 28), which may differ from the central ones.
  size_t Data(const Bytes& b, const std::string& name) const {
    size_t local = Local(b, name);
    return local + 30 + Get16(b, local + 26) + Get16(b, local + 28);
  }
};

// Assumes a zero-length comment. It reads the directory offset (end+16) and the entry count
// (end+10), then steps over each 46-byte central record plus its name, extra and comment lengths
// (at 28, 30, 32).
Layout Parse(const Bytes& b) {
  Layout l;
  l.end = b.size() - 22;
  size_t at = Get32(b, l.end + 16);
  for (uint16_t i = 0; i < Get16(b, l.end + 10); ++i) {
    l.central.push_back(at);
    l.byName[std::string(b.begin() + static_cast<long>(at) + 46, b.begin() + static_cast<long>(at) + 46 + Get16(b, at + 28))] = i;
    at += 46 + Get16(b, at + 28) + Get16(b, at + 30) + Get16(b, at + 32);
  }
  return l;
}

// Gives entry `from` the name `to` (of the same length) in both its headers.
void Rename(Bytes& b, const Layout& l, const std::string& from, const std::string& to) {
  // Equal lengths keep every later offset valid. ASSERT_EQ in a void function returns from it on
  // failure.
  ASSERT_EQ(from.size(), to.size());
  size_t central = l.central[l.byName.at(from)];
  std::memcpy(&b[central + 46], to.data(), to.size());
  // The local header is found through the offset in the central record, which the rename does not
  // touch, so the Layout from before the rename still serves.
  std::memcpy(&b[l.Local(b, from) + 30], to.data(), to.size());
}

// The end record turned into Zip64 end records that say `directorySize`.
void MakeZip64End(Bytes& b, const Layout& l, uint64_t directorySize) {
  // The offset and count are taken from the classic end record before it is cut away.
  uint64_t offset = Get32(b, l.end + 16), count = Get16(b, l.end + 10);
  // The Zip64 end record starts where the classic one did, right after the central directory.
  b.resize(l.end);
  uint64_t zip64End = b.size();
  Append32(b, 0x06064b50);
  // The record size counts the bytes after this field: 56 in total minus 12.
  Append64(b, 44);
  Append16(b, 45);
  Append16(b, 45);
  Append32(b, 0);
  Append32(b, 0);
  Append64(b, count);
  Append64(b, count);
  Append64(b, directorySize);
  Append64(b, offset);
  // The Zip64 locator: disk 0, the offset of the Zip64 end record, and 1 disk in total.
  Append32(b, 0x07064b50);
  Append32(b, 0);
  Append64(b, zip64End);
  Append32(b, 1);
  // A classic end record with 0xFFFF counts and 0xFFFFFFFF size and offset, which send a reader to
  // the Zip64 values.
  Append32(b, 0x06054b50);
  Append16(b, 0);
  Append16(b, 0);
  Append16(b, 0xFFFF);
  Append16(b, 0xFFFF);
  Append32(b, 0xFFFFFFFF);
  Append32(b, 0xFFFFFFFF);
  Append16(b, 0);
}

class OlderArchive : public ::testing::Test {
 protected:
  // 300 similar lines make the text files deflate; stored.bin holds the single byte that the
  // stored-data case flips.
  void SetUp() override {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + " of a text that deflates well\n";
    // Names of the lengths of the dangerous names patched in below.
    for (const char* name : {"abcdefghi", "abcdefghijk", "abcdefghijklmn", "name1.txt", "name2.txt"})
      dir_.Write(std::string("D/") + name, text + name);
    dir_.Write("D/stored.bin", "s");
    zp::MemorySink sink;
    zp::Reporter reporter(nullptr);
    // The pristine archive is built once in memory; each case damages its own copy.
    ASSERT_EQ(zp::WriteArchiveTo(Request("", {dir_.str() + "/D/*.*"}), reporter, sink), ZP_OK);
    pristine_ = sink.Bytes();
    layout_ = Parse(pristine_);
    // 6 entries: five text files and stored.bin.
    ASSERT_EQ(layout_.central.size(), 6u);
    // Written after the pristine build, so the archive lacks it and an update always has an entry
    // to add.
    dir_.Write("D/new.txt", "a file the archive does not hold yet, so that update has work");
    // The archive sits alone in `out`, so FilesIn can show that no other file was left behind.
    zip_ = dir_.Folder("out").string() + "/D.zip";
  }

  // Replaces zip_ with the given bytes, then updates it from D.
  Outcome Update(const Bytes& older) {
    std::ofstream(zip_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(older.data()), static_cast<long>(older.size()));
    auto request = Request(zip_, {dir_.str() + "/D/*.*"});
    request.update = true;
    return Archive(request);
  }

  TempDir dir_;
  Bytes pristine_;
  Layout layout_;
  std::string zip_;
};

// 7 is the six copied entries plus new.txt. The CRC of stored.bin shows a copied entry kept its
// data.
TEST_F(OlderArchive, SoundArchiveIsUpdatedWithEveryEntryCopied) {
  Outcome outcome = Update(pristine_);
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  ExpectAllReadersAccept(zip_);
  auto entries = ByName(ReadWithPython(zip_));
  EXPECT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries["D/stored.bin"].crc, Crc32Of("s"));
}

struct HostileCase {
  const char* label;
  std::function<void(Bytes&, const Layout&)> damage;
  const char* reason;
};

TEST_F(OlderArchive, WhatCannotBeAccountedForIsRefusedAndKept) {
  // Renamed names keep their lengths: "D/abcdefghi" and "C:/evil.txt" are 11 bytes;
  // "D/abcdefghijk", "/etc/evil.txt" and "D\..\evil.txt" are 13; "D/abcdefghijklmn" and
  // "D/../../evil.txt" are 16.
  const HostileCase cases[] = {
      {"two entries of one name",
       [](Bytes& b, const Layout& l) { Rename(b, l, "D/name2.txt", "D/name1.txt"); },
       "two entries have the name \"D/name1.txt\""},
      {"a name climbing out with ..",
       [](Bytes& b, const Layout& l) { Rename(b, l, "D/abcdefghijklmn", "D/../../evil.txt"); },
       "holds a \"..\" part"},
      {"an absolute name", [](Bytes& b, const Layout& l) { Rename(b, l, "D/abcdefghijk", "/etc/evil.txt"); },
       "is absolute"},
      {"a name with a drive", [](Bytes& b, const Layout& l) { Rename(b, l, "D/abcdefghi", "C:/evil.txt"); },
       "names a drive"},
      {"a backslash name climbing out",
       [](Bytes& b, const Layout& l) { Rename(b, l, "D/abcdefghijk", "D\\..\\evil.txt"); },
       "holds a \"..\" part"},
      {"a damaged central directory record",
       [](Bytes& b, const Layout& l) { b[l.central[2]] ^= 0xFF; }, "central directory record 3 is damaged"},
      {"an end record that counts one entry too few",
       [](Bytes& b, const Layout& l) {
         // Both counts are lowered: the entries on this disk (at 8) and the total (at 10).
         Put16(b, l.end + 8, static_cast<uint16_t>(Get16(b, l.end + 8) - 1));
         Put16(b, l.end + 10, static_cast<uint16_t>(Get16(b, l.end + 10) - 1));
       },
       "holds more records than the end record counts (5)"},
      {"an end record that counts one entry too many",
       [](Bytes& b, const Layout& l) {
         Put16(b, l.end + 8, static_cast<uint16_t>(Get16(b, l.end + 8) + 1));
         Put16(b, l.end + 10, static_cast<uint16_t>(Get16(b, l.end + 10) + 1));
       },
       "its end record counts 7 entries, its central directory holds 6"},
      {"a huge Zip64 directory size", [](Bytes& b, const Layout& l) { MakeZip64End(b, l, 1ull << 62); },
       "does not end where the end records begin"},
      {"a flipped bit in stored data", [](Bytes& b, const Layout& l) { b[l.Data(b, "D/stored.bin")] ^= 0x01; },
       "entry \"D/stored.bin\" of the archive is damaged: its CRC does not match"},
      {"a flipped bit in deflated data",
       [](Bytes& b, const Layout& l) { b[l.Data(b, "D/name1.txt") + 40] ^= 0x10; },
       "entry \"D/name1.txt\" of the archive is damaged"},
      {"entries that overlap",
       [](Bytes& b, const Layout& l) {
         // Growing the compressed size by 40 in both headers makes name1's data run into the next
         // entry.
         size_t central = l.central[l.byName.at("D/name1.txt")];
         uint32_t size = Get32(b, central + 20) + 40;
         Put32(b, central + 20, size);
         Put32(b, l.Local(b, "D/name1.txt") + 18, size);
       },
       "two of its entries overlap"},
      {"a local header that names another file",
       [](Bytes& b, const Layout& l) { b[l.Local(b, "D/name2.txt") + 30 + 6] = 'X'; },
       "the local header of entry \"D/name2.txt\" gives another name"},
      {"a local header beyond the data",
       [](Bytes& b, const Layout& l) { Put32(b, l.central[1] + 42, static_cast<uint32_t>(l.central[0])); },
       "lies outside the archive's data"},
      {"bytes after the end record", [](Bytes& b, const Layout&) { b.push_back('x'); },
       "no end of central directory record at its end"},
      {"cut short", [](Bytes& b, const Layout&) { b.resize(b.size() - 5); },
       "no end of central directory record at its end"},
      {"empty", [](Bytes& b, const Layout&) { b.clear(); }, "too short to be a ZIP archive"},
      {"an encrypted entry", [](Bytes& b, const Layout& l) { b[l.central[0] + 8] |= 1; }, "encrypted entries"},
      {"another compression method",
       [](Bytes& b, const Layout& l) {
         // The method field sits at offset 10 in a central record and at offset 8 in a local
         // header.
         Put16(b, l.central[3] + 10, 14);
         Put16(b, l.Local(b, "D/name1.txt") + 8, 14);
       },
       "uses compression method 14"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case damages a fresh copy of the pristine bytes.
    Bytes older = pristine_;
    c.damage(older, layout_);
    Outcome outcome = Update(older);
    EXPECT_EQ(outcome.code, ZP_ERR_ARCHIVE) << outcome.Text();
    EXPECT_NE(outcome.Text().find("error: cannot update " + zip_ + ": "), std::string::npos) << outcome.Text();
    EXPECT_NE(outcome.Text().find(c.reason), std::string::npos) << outcome.Text();
    std::string kept = ReadFile(zip_);
    // The file must equal the damaged input byte for byte.
    EXPECT_TRUE(Bytes(kept.begin(), kept.end()) == older) << "the older archive changed";
    // No temporary or partial file may remain beside it.
    EXPECT_EQ(FilesIn(dir_.str() + "/out"), std::vector<std::string>{"D.zip"});
  }
}

// Update with no newer file and freshen leave the archive as it is; they
// say "up to date" only for an archive whose every entry passes its CRC.
TEST_F(OlderArchive, DamagedDataIsNeverCalledUpToDate) {
  // Without new.txt every file on disk is already in the archive, so neither mode has anything to
  // add.
  std::filesystem::remove(PathOf(dir_.str() + "/D/new.txt"));
  const std::pair<const char*, size_t> flips[] = {{"D/stored.bin", 0}, {"D/name1.txt", 40}};
  for (bool freshen : {false, true}) {
    SCOPED_TRACE(freshen ? "freshen" : "update");
    auto run = [&](const Bytes& older) {
      std::ofstream(zip_, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(older.data()), static_cast<long>(older.size()));
      auto request = Request(zip_, {dir_.str() + "/D/*.*"});
      (freshen ? request.freshen : request.update) = true;
      return Archive(request);
    };
    Outcome sound = run(pristine_);
    EXPECT_EQ(sound.code, ZP_OK) << sound.Text();
    EXPECT_NE(sound.Text().find("nothing to update"), std::string::npos) << sound.Text();
    for (const auto& [entry, at] : flips) {
      Bytes older = pristine_;
      // The same flips as the hostile cases: stored.bin's first byte, and 40 bytes into name1's
      // deflated data.
      older[layout_.Data(older, entry) + at] ^= 0x10;
      Outcome outcome = run(older);
      EXPECT_EQ(outcome.code, ZP_ERR_ARCHIVE) << outcome.Text();
      EXPECT_NE(outcome.Text().find("error: cannot update " + zip_ + ": entry \"" + entry + "\" of the archive is damaged"),
                std::string::npos)
          << outcome.Text();
      EXPECT_EQ(outcome.Text().find("nothing to update"), std::string::npos) << outcome.Text();
      std::string kept = ReadFile(zip_);
      EXPECT_TRUE(Bytes(kept.begin(), kept.end()) == older) << "the older archive changed";
      EXPECT_EQ(FilesIn(dir_.str() + "/out"), std::vector<std::string>{"D.zip"});
    }
  }
}

TEST_F(OlderArchive, SoundZip64EndRecordsAreAccepted) {
  Bytes older = pristine_;
  // Offset 12 of the end record is the real directory size, so these Zip64 records are sound.
  MakeZip64End(older, layout_, Get32(pristine_, layout_.end + 12));
  Outcome outcome = Update(older);
  EXPECT_EQ(outcome.code, ZP_OK) << outcome.Text();
  EXPECT_EQ(ReadWithPython(zip_).size(), 7u);
}

// Archives of another writer: entries with data descriptors (written to a
// stream that cannot seek back) and with Zip64 fields though small.
TEST_F(OlderArchive, ArchivesOfAnotherWriterAreCopiedIntact) {
  // The Stream wrapper offers no seek, so zipfile writes data descriptors; force_zip64 adds Zip64
  // fields to a small entry.
  const char* script = R"(
import sys, zipfile
class Stream:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
with open(sys.argv[1], 'wb') as f:
    with zipfile.ZipFile(Stream(f), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('D/streamed.txt', 'streamed ' * 1000)
        with z.open('D/zip64.txt', 'w', force_zip64=True) as e:
            e.write(b'zip64 fields ' * 100)
)";
  CommandResult made = testing_support::RunTool({"python3", "-c", script, testing_support::ToolPath(zip_)});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // Only new.txt is named, so the two foreign entries must be copied; 3 entries in all.
  auto request = Request(zip_, {dir_.str() + "/D/new.txt"});
  request.update = true;
  Outcome outcome = Archive(request);
  ASSERT_EQ(outcome.code, ZP_OK) << outcome.Text();
  ExpectAllReadersAccept(zip_);
  auto entries = ByName(ReadWithPython(zip_));
  std::string streamed;
  for (int i = 0; i < 1000; ++i) streamed += "streamed ";
  EXPECT_EQ(entries["D/streamed.txt"].crc, Crc32Of(streamed));
  EXPECT_EQ(entries.size(), 3u);
}

// The fuzzer's seeds hold what they say: the sound ones are read whole, the
// damaged ones refused.
TEST(SeedCorpus, SoundSeedsAreReadAndDamagedOnesRefused) {
  // Only these six must read whole; every other seed must be refused.
  const std::vector<std::string> sound = {"sound.zip",        "sound-with-comment.zip", "empty.zip",
                                          "zip64-end-records.zip", "zip64-fields.zip", "data-descriptors.zip"};
  int seeds = 0;
  for (const auto& file : std::filesystem::directory_iterator(FUZZ_SEEDS)) {
    ++seeds;
    std::string name = file.path().filename().string();
    std::string data = ReadFile(file.path());
    zp::MemorySource source(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    zp::ZipReader reader;
    std::string error;
    bool read = reader.Open(source, error);
    // Reads each entry's data and discards it, stopping at the first failure.
    for (size_t i = 0; read && i < reader.Entries().size(); ++i)
      read = reader.ReadEntry(i, [](const uint8_t*, size_t) { return true; }, error);
    bool expected = std::find(sound.begin(), sound.end(), name) != sound.end();
    EXPECT_EQ(read, expected) << name << ": " << error;
  }
  // At least 15 seeds, so an empty or wrong seed folder cannot pass.
  EXPECT_GE(seeds, 15);
}

TEST(EntryNames, DangerousNamesAreTold) {
  struct Row {
    std::string name;
    bool safe;
  };
  // ".." is unsafe only as a whole part, so "..a" and "b.." are safe. A backslash counts as a
  // separator. A letter and colon name a drive even without a slash, while "1:" does not. Empty
  // names and names with a NUL are unsafe.
  const Row rows[] = {
      {"D/a.txt", true},       {"D/..a/b..", true},   {"a/./b", true},       {"", false},
      {"..", false},           {"a/..", false},       {"a\\..\\b", false},   {"/a", false},
      {"\\a", false},          {"c:", false},         {"Z:x", false},        {std::string("a\0b", 3), false},
      {"1:/x", true},          {"a/../b", false},
  };
  for (const Row& r : rows) {
    std::string why;
    EXPECT_EQ(zp::IsSafeEntryName(r.name, why), r.safe) << r.name << ": " << why;
  }
}

}  // namespace
