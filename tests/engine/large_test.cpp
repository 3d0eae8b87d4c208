// Zip64: an entry over 4 GiB (a sparse file, so it costs no disk), an
// archive of more than 65,535 entries, and sizes, offsets and counts at the
// limits, whose data is skipped so that no test writes gigabytes.
#include <cstring>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "pipeline.h"
#include "zip32.h"
#include "zip_reader.h"
#include "zip_writer.h"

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

namespace {

using namespace testing_support;
using engine_test::HeadersOnlySink;

// Lists an archive with Python's zipfile, opening every entry (which reads
// and checks its local header) without reading its data: one line each of
// name, size, compressed size and local header offset.
std::string ListWithPython(const std::string& archive) {
  const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        with z.open(i):
            pass
        print(i.filename, i.file_size, i.compress_size, i.header_offset)
)";
  CommandResult r = RunTool({"python3", "-c", script, ToolPath(archive)});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

// The headers of an archive whose data was skipped, checked by every reader
// that can check headers without the data: our own reader, zipfile, bsdtar
// (which compares each local header with the directory) and 7-Zip.
std::vector<zp::ZipEntry> ExpectHeadersAccepted(const std::string& archive) {
  zp::FileSource source;
  std::string error;
  zp::ZipReader reader;
  EXPECT_TRUE(source.Open(archive, error) && reader.Open(source, error)) << error;
  CommandResult bsdtar = RunTool({"bsdtar", "-tvf", ToolPath(archive)});
  EXPECT_EQ(bsdtar.exitCode, 0) << bsdtar.err;
  CommandResult sevenZip = RunTool({"7zz", "l", "-slt", ToolPath(archive)});
  EXPECT_EQ(sevenZip.exitCode, 0) << sevenZip.out << sevenZip.err;
  EXPECT_EQ(sevenZip.out.find("Error"), std::string::npos) << sevenZip.out;
  ListWithPython(archive);
  for (const engine_test::VersionsNeeded& v : engine_test::ReadVersionsNeeded(source)) {
    EXPECT_EQ(v.local, v.central) << "local header and central record agree";
    EXPECT_EQ(v.central, v.zip64 ? 45 : 20);
  }
  return reader.Entries();
}

// Writes `size` bytes of entry data, 4 MiB at a time, without a source.
void WriteBytes(zp::ZipWriter& writer, uint64_t size) {
  static const std::vector<uint8_t> block(4u << 20, 'z');
  while (size > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(size, block.size()));
    ASSERT_TRUE(writer.WriteData(block.data(), n)) << writer.Error();
    size -= n;
  }
}

zp::EntryHeader StoredHeader(const std::string& name, uint64_t size) {
  zp::EntryHeader h;
  h.name = name;
  h.method = zp::kMethodStored;
  h.dosTime = zp::ZipWriter::DosTime(1700000000);
  h.zip64 = zp::MaxEntryBytes(size) >= zp::kZip64Limit;
  return h;
}

TEST(Zip64Bounds, SizesAndOffsetsAcrossFourGiB) {
  TempDir dir;
  std::string zip = dir.str() + "/across.zip";
  const uint64_t kBelow = 0xFFFFFFFFull - 4096;  // a size just under the limit
  uint64_t atLimit = 0;
  {
    HeadersOnlySink sink(zip);
    zp::ZipWriter writer(sink);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.BeginEntry(StoredHeader("under-4GiB.bin", kBelow)));
    WriteBytes(writer, kBelow);
    ASSERT_TRUE(writer.EndEntry(kBelow, 0));
    // Padding that puts the next local header at offset 0xFFFFFFFF, the one
    // value a 32-bit offset field cannot hold since it means "see Zip64".
    ASSERT_TRUE(writer.BeginEntry(StoredHeader("padding.bin", 8192)));
    uint64_t padding = 0xFFFFFFFFull - sink.Tell();
    WriteBytes(writer, padding);
    ASSERT_TRUE(writer.EndEntry(padding, 0));
    atLimit = sink.Tell();
    for (const char* name : {"at-limit.txt", "beyond.txt"}) {
      ASSERT_TRUE(writer.BeginEntry(StoredHeader(name, 5)));
      ASSERT_TRUE(writer.WriteData(reinterpret_cast<const uint8_t*>("small"), 5));
      ASSERT_TRUE(writer.EndEntry(5, Crc32Of("small")));
    }
    ASSERT_TRUE(writer.BeginEntry(StoredHeader("exactly-4GiB-1.bin", 0xFFFFFFFFull)));
    WriteBytes(writer, 0xFFFFFFFFull);
    ASSERT_TRUE(writer.EndEntry(0xFFFFFFFFull, 0));
    ASSERT_TRUE(writer.Close()) << writer.Error();
    EXPECT_GT(sink.SkippedBytes(), 3 * (1ull << 31)) << "the data was skipped, not stored";
  }
  ASSERT_EQ(atLimit, 0xFFFFFFFFull);
  auto entries = ExpectHeadersAccepted(zip);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].rawSize, kBelow);
  EXPECT_EQ(entries[2].localHeaderOffset, 0xFFFFFFFFull);
  EXPECT_GT(entries[3].localHeaderOffset, 0xFFFFFFFFull);
  EXPECT_EQ(entries[4].compressedSize, 0xFFFFFFFFull);
}

TEST(Zip64Bounds, EntryWithoutZip64FieldsCannotPassTheLimit) {
  TempDir dir;
  HeadersOnlySink sink(dir.str() + "/refused.zip");
  zp::ZipWriter writer(sink);
  ASSERT_TRUE(writer.Open());
  zp::EntryHeader h = StoredHeader("too-big.bin", 0);
  ASSERT_FALSE(h.zip64);
  ASSERT_TRUE(writer.BeginEntry(h));
  WriteBytes(writer, 0xFFFFFFFFull);
  EXPECT_FALSE(writer.EndEntry(0xFFFFFFFFull, 0));
  EXPECT_NE(writer.Error().find("without room for Zip64"), std::string::npos) << writer.Error();
}

// A file just under 4 GiB whose framed stored blocks carry its entry past
// 4 GiB: 64 KiB of text, then noise.  The source is a sparse file whose
// reads the test supplies, and the archive's data is skipped.
TEST(Zip64Bounds, FileUnderFourGiBWhoseEntryPassesIt) {
  TempDir dir;
  const uint64_t size = (4ull << 30) - 2;
  dir.Folder("D");
  const std::string path = Native(dir.str() + "/D/nearly-4GiB.bin");
  ASSERT_TRUE(MakeLargeFile(PathOf(path), size, ""));
  std::vector<uint8_t> noise((4u << 20) + 1), first;
  std::mt19937 rng(3);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  first = noise;
  for (size_t i = 0; i < (64u << 10); ++i) first[i] = static_cast<uint8_t>("some text\n"[i % 10]);
  engine_test::SeamGuard seam({nullptr, [&](const std::string& p, uint64_t offset, void* buffer, size_t n) -> int64_t {
                                 if (p != path) return -1;
                                 size_t got = static_cast<size_t>(std::min<uint64_t>(n, size - std::min(offset, size)));
                                 std::memcpy(buffer, (offset == 0 ? first : noise).data(), std::min(got, noise.size()));
                                 return static_cast<int64_t>(got);
                               }});
  std::string zip = dir.str() + "/nearly.zip";
  {
    HeadersOnlySink sink(zip);
    zp::Reporter reporter(nullptr);
    auto request = engine_test::Request("", {dir.str() + "/D/*.*"});
    ASSERT_EQ(zp::WriteArchiveTo(request, reporter, sink), ZP_OK);
  }
  auto entries = ExpectHeadersAccepted(zip);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].rawSize, size);
  EXPECT_EQ(entries[0].method, zp::kMethodDeflated);
  EXPECT_GT(entries[0].compressedSize, 0xFFFFFFFFull) << "the framing carried the entry past 4 GiB";
}

TEST(Zip64Bounds, EntryCountsAroundTheSixteenBitLimit) {
  TempDir dir;
  for (uint64_t count : {65534ull, 65535ull, 65536ull}) {
    SCOPED_TRACE(count);
    zp::MemorySink sink;
    zp::ZipWriter writer(sink);
    ASSERT_TRUE(writer.Open());
    for (uint64_t i = 0; i < count; ++i) {
      ASSERT_TRUE(writer.BeginEntry(StoredHeader(std::to_string(i), 1)));
      ASSERT_TRUE(writer.WriteData(reinterpret_cast<const uint8_t*>("x"), 1));
      ASSERT_TRUE(writer.EndEntry(1, Crc32Of("x")));
    }
    ASSERT_TRUE(writer.Close()) << writer.Error();
    std::string zip = dir.str() + "/" + std::to_string(count) + ".zip";
    std::ofstream(zip, std::ios::binary)
        .write(reinterpret_cast<const char*>(sink.Bytes().data()), static_cast<std::streamsize>(sink.Bytes().size()));
    ExpectAllReadersAccept(zip);
    EXPECT_EQ(ReadWithPython(zip).size(), count);
    zp::FileSource source;
    zp::ZipReader reader;
    std::string error;
    ASSERT_TRUE(source.Open(zip, error) && reader.Open(source, error)) << error;
    EXPECT_EQ(reader.Entries().size(), count);
  }
}

}  // namespace
