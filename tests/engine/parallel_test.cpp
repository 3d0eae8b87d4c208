// Compression spread over workers: chunks of one large entry join into one
// deflate stream, and the archive's bytes never depend on the worker count.
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "compressor.h"
#include "engine_test_util.h"
#include "sink.h"
#include "zip32.h"

namespace {

using namespace testing_support;

// Appends whole words, each followed by a space, picked by an mt19937 seeded with the given value.
// The same size and seed therefore always give the same compressible text, and resize cuts the
// last word so the result is exactly the requested size.
std::string TextLike(size_t size, unsigned seed) {
  static const char* words[] = {"archive", "folder", "zip", "entry", "the", "of", "and", "deflate", "chunk", "\n"};
  std::mt19937 rng(seed);
  std::string out;
  while (out.size() < size) {
    out += words[rng() % 10];
    out += ' ';
  }
  out.resize(size);
  return out;
}

// Inflates raw deflate data (window bits -15, so there is no zlib header) into 64 KiB pieces while
// inflate returns Z_OK. The stream passes only if it reaches a final block (Z_STREAM_END) with no
// input left; a stream that never reaches one stops with another code and fails the first check.
std::string Inflate(const std::vector<uint8_t>& stream) {
  z_stream z{};
  inflateInit2(&z, -15);
  std::string out;
  std::vector<char> buffer(1 << 16);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer.data(), buffer.size() - z.avail_out);
  } while (rc == Z_OK);
  EXPECT_EQ(rc, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes left after the end of the stream";
  inflateEnd(&z);
  return out;
}

// Each chunk is deflated separately, and the pieces, simply placed one after another, must form a
// single stream. The cases mix text with noise, long zero runs with single bytes, and several
// one-byte chunks.
TEST(Chunks, JoinedStreamsInflateToTheInput) {
  zp::Compressor compressor(6);
  const std::vector<std::vector<std::string>> cases = {
      {TextLike(300000, 1), TextLike(300000, 2), TextLike(1000, 3)},
      {RandomBytes(200000, 4), TextLike(200000, 5)},
      {std::string(500000, '\0'), std::string(1, 'x'), std::string(70000, 'y')},
      {std::string(1, 'a'), std::string(1, 'b'), std::string(1, 'c')},
  };
  for (const auto& chunks : cases) {
    std::vector<uint8_t> joined;
    std::string input;
    for (size_t i = 0; i < chunks.size(); ++i) {
      zp::ByteBuffer out;
      auto* data = reinterpret_cast<const uint8_t*>(chunks[i].data());
      // Only the last chunk is marked final. An earlier chunk that ended the stream would leave
      // later bytes unread, and Inflate's check on avail_in would fail.
      size_t n = compressor.Deflate(data, chunks[i].size(), i + 1 == chunks.size(), out);
      ASSERT_GT(n, 0u);
      joined.insert(joined.end(), out.data(), out.data() + n);
      input += chunks[i];
    }
    EXPECT_EQ(Inflate(joined), input);
  }
}

// A chunk that another follows is ended inside the compressor when the
// project builds libdeflate itself; its bytes must be exactly those of a
// final stream whose last block is found by re-inflating it, so archives
// keep their bytes whichever way they were made.
TEST(Chunks, NonFinalStreamsEqualTheRescannedOnes) {
  // The inputs include an empty one, tiny ones and sizes around 64 KiB, so that every piece and
  // block boundary the compressor produces is covered.
  std::vector<std::string> inputs = {std::string(), std::string(1, 'a'), std::string(17, 'b'), TextLike(600, 11),
                                     RandomBytes(3000, 12), std::string(100000, '\0'), RandomBytes(70000, 13),
                                     TextLike(1 << 20, 14), TextLike(65535, 15) + RandomBytes(65537, 16)};
  // Streams whose last byte holds every count of used bits.
  for (int i = 0; i < 40; ++i) inputs.push_back(TextLike(2000 + 37 * i, 100 + i));
  for (int level : {1, 6, 9, 12}) {
    zp::Compressor compressor(level);
    for (const std::string& input : inputs) {
      auto* data = reinterpret_cast<const uint8_t*>(input.data());
      zp::ByteBuffer ended, rescanned;
      // The first buffer is deflated as non-final directly. The second is deflated as final, then
      // MakeNonFinal turns it into a non-final stream and returns its new length.
      size_t n = compressor.Deflate(data, input.size(), false, ended);
      size_t m = compressor.Deflate(data, input.size(), true, rescanned);
      m = compressor.MakeNonFinal(rescanned, m);
      ASSERT_GT(m, 0u);
      ASSERT_EQ(n, m) << "level " << level << ", " << input.size() << " bytes";
      EXPECT_EQ(std::memcmp(ended.data(), rescanned.data(), n), 0) << "level " << level << ", " << input.size() << " bytes";
      std::vector<uint8_t> whole(ended.data(), ended.data() + n);
      // Inflate needs Z_STREAM_END, which a non-final stream alone never reaches. This closing
      // block supplies it, so the input comes back only if the non-final stream ends where a
      // further block can start.
      for (uint8_t b : {0x01, 0x00, 0x00, 0xFF, 0xFF}) whole.push_back(b);  // a final empty block
      EXPECT_EQ(Inflate(whole), input);
    }
  }
}

// Builds 40 small files of 100 + i*997 bytes (100 up to 38983), one large file of text, noise and
// text, an empty file and a 3 MiB file of noise. Both patterns are listed, so the small files are
// archived without recursion.
class ParallelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 40; ++i) dir_.Write("D/small/" + std::to_string(i) + ".txt", TextLike(100 + i * 997, i));
    // Crosses the one-piece limit several times: five chunks, the third all
    // noise (framed as stored blocks inside the deflate stream).
    dir_.Write("D/large.log", TextLike(8 << 20, 7) + RandomBytes(4 << 20, 8) + TextLike((4 << 20) + 12345, 9));
    dir_.Write("D/empty", "");
    dir_.Write("D/noise.bin", RandomBytes(3 << 20, 10));
  }
  // Writes the archive into a memory sink, with an empty archive path and a reporter that has no
  // callback, and returns its bytes so that runs with different worker counts can be compared.
  std::vector<uint8_t> ArchiveWith(unsigned workers) {
    auto request = engine_test::Request("", {dir_.str() + "/D/*.*", dir_.str() + "/D/small/*.*"});
    request.workers = workers;
    zp::MemorySink sink;
    zp::Reporter reporter(nullptr);
    EXPECT_EQ(zp::WriteArchiveTo(request, reporter, sink), ZP_OK);
    return sink.Bytes();
  }
  TempDir dir_;
};

TEST_F(ParallelFixture, SameBytesWithOneWorkerOrSeveral) {
  std::vector<uint8_t> one = ArchiveWith(1);
  // Neither the order of entries nor the chunk boundaries may depend on how many workers compress
  // them.
  EXPECT_EQ(ArchiveWith(2), one);
  EXPECT_EQ(ArchiveWith(5), one);
}

TEST_F(ParallelFixture, ChunkedEntryReadsBackEverywhere) {
  std::vector<uint8_t> bytes = ArchiveWith(3);
  std::string zip = dir_.str() + "/out.zip";
  // The in-memory bytes are saved to a file so that the external readers can open them.
  std::ofstream(zip, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ExpectAllReadersAccept(zip);
  auto entries = ByName(ReadWithPython(zip));
  std::string large = ReadFile(dir_.path() / "D/large.log");
  EXPECT_EQ(entries["D/large.log"].size, large.size());
  EXPECT_EQ(entries["D/large.log"].crc, Crc32Of(large));
  // ZIP method 8 is deflate and method 0 is stored: the chunked file stays one deflated entry
  // whose size and CRC are those of the whole file.
  EXPECT_EQ(entries["D/large.log"].method, 8);
  EXPECT_EQ(entries["D/noise.bin"].method, 0) << "incompressible data is stored";
  EXPECT_EQ(entries["D/empty"].size, 0u);
}

TEST_F(ParallelFixture, InjectedFailureMidRunKeepsTheOlderArchive) {
  dir_.Folder("out");
  std::string zip = dir_.str() + "/out/D.zip";
  dir_.Write("out/D.zip", "older");
  zp::RunHooks hooks;
  // 4u << 20 is 4194304 bytes, so the write fails while the workers are still busy with the large
  // file.
  hooks.failWriteAfter = 4u << 20;
  auto request = engine_test::Request(zip, {dir_.str() + "/D/*.*", dir_.str() + "/D/small/*.*"});
  request.workers = 2;
  EXPECT_EQ(engine_test::Archive(request, hooks).code, ZP_ERR_WRITE);
  // The file at the archive's path keeps its bytes, and no temporary file is left in the output
  // folder.
  EXPECT_EQ(ReadFile(zip), "older");
  EXPECT_TRUE(TempFilesIn(dir_.path() / "out").empty());
}

}  // namespace
