// The container writer's records, read back byte by byte.
#include <string>

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "sink.h"
#include "zip_reader.h"
#include "zip_writer.h"

namespace {

// An entry opened with Zip64 fields says "version needed 4.5" in its local
// header and in its central record alike, whatever its final sizes; other
// entries say 2.0 in both.
TEST(ZipWriter, VersionNeededAgreesBetweenLocalHeaderAndCentralRecord) {
  zp::MemorySink sink;
  zp::ZipWriter writer(sink);
  ASSERT_TRUE(writer.Open());
  for (bool zip64 : {false, true, false}) {
    zp::EntryHeader h;
    h.name = zip64 ? "reserved.bin" : "plain.bin";
    h.name += std::to_string(sink.Tell());
    h.zip64 = zip64;
    h.madeBy = (3 << 8) | (zip64 ? 45 : 20);
    ASSERT_TRUE(writer.BeginEntry(h));
    ASSERT_TRUE(writer.WriteData(reinterpret_cast<const uint8_t*>("small"), 5));
    ASSERT_TRUE(writer.EndEntry(5, testing_support::Crc32Of("small")));
  }
  ASSERT_TRUE(writer.Close()) << writer.Error();
  zp::MemorySource source(sink.Bytes().data(), sink.Bytes().size());
  std::vector<engine_test::VersionsNeeded> versions = engine_test::ReadVersionsNeeded(source);
  ASSERT_EQ(versions.size(), 3u);
  for (size_t i = 0; i < versions.size(); ++i) {
    EXPECT_EQ(versions[i].local, versions[i].central) << "entry " << i;
    EXPECT_EQ(versions[i].central, i == 1 ? 45 : 20) << "entry " << i;
    EXPECT_EQ(versions[i].zip64, i == 1) << "entry " << i;
  }
  zp::ZipReader reader;
  std::string error;
  EXPECT_TRUE(reader.Open(source, error)) << error;
}

}  // namespace
