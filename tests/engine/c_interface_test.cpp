// The exported C calls, as a caller of the library uses them.
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "test_support.h"
#include "zip32.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Sorted names of a folder's direct entries, so comparisons do not depend on the order the
// directory yields them.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(testing_support::PathOf(folder)))
    names.push_back(testing_support::Utf8(e.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// Global because the message sink receives no context pointer; RunWith clears it at the start of
// each run.
std::string g_messages;
// Appends exactly length bytes rather than reading to a terminator, and returns 0 to the engine.
int32_t ZP_CALL Collect(const char* message, int32_t length) {
  g_messages.append(message, static_cast<size_t>(length));
  return 0;
}

// Installs the collecting sink, applies the options, then archives, in that order; names is taken
// by value so its strings stay writable and alive while the table points into them.
int32_t RunWith(ZpOptions options, const std::string& archive, std::vector<std::string> names,
                ZpRunRecord* run = nullptr) {
  g_messages.clear();
  // The sink fills the first slot and the password supplier the second (see GivePassword below);
  // here the supplier stays empty.
  ZpCallbacks callbacks{&Collect, nullptr, nullptr, nullptr};
  ZpInit(&callbacks);
  ZpSetOptions(&options);
  std::vector<char*> table;
  for (std::string& n : names) table.push_back(n.data());
  int32_t count = static_cast<int32_t>(table.size());
  // const_cast only because the C signature takes char*; a run record switches the call to
  // ZpArchiveEx.
  if (run == nullptr) return ZpArchive(count, const_cast<char*>(archive.c_str()), table.data());
  return ZpArchiveEx(count, const_cast<char*>(archive.c_str()), table.data(), run);
}

// What the run record's callbacks heard.
struct Heard {
  // Path and reason of each left-out file, copied into strings.
  std::vector<std::pair<std::string, std::string>> leftOut;
  uint64_t lastDone = 0;
  uint64_t lastTotal = 0;
  int progressCalls = 0;
};

void ZP_CALL HearLeftOut(void* context, const char* path, const char* reason) {
  static_cast<Heard*>(context)->leftOut.emplace_back(path, reason);
}

// Fails the test if done ever goes backwards between calls.
void ZP_CALL HearProgress(void* context, uint64_t done, uint64_t total) {
  auto* heard = static_cast<Heard*>(context);
  EXPECT_GE(done, heard->lastDone);
  heard->lastDone = done;
  heard->lastTotal = total;
  ++heard->progressCalls;
}

TEST(CInterface, MakesAnArchiveFromATableOfNames) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", "a");
  ZpOptions options{};
  options.rootDirectory = "\\";
  // querty matches nothing, yet the run still returns ZP_OK: an unmatched name only warns.
  EXPECT_EQ(RunWith(options, dir.str() + "/D.zip", {"querty", dir.str() + "/D/*.*"}), ZP_OK) << g_messages;
  testing_support::ExpectAllReadersAccept(dir.str() + "/D.zip");
}

TEST(CInterface, UnsupportedOptionsRefuseTheRun) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", "a");
  // Pointers to members let one loop set each unsupported word to 1 on its own.
  int32_t ZpOptions::*const words[] = {&ZpOptions::grow, &ZpOptions::move,
                                       &ZpOptions::deleteEntries, &ZpOptions::crlfToLf, &ZpOptions::repair};
  for (auto word : words) {
    ZpOptions options{};
    options.*word = 1;
    EXPECT_EQ(RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D/*.*"}), ZP_ERR_UNSUPPORTED);
    EXPECT_NE(g_messages.find("does not support"), std::string::npos) << g_messages;
    // The refusal comes before any archive is created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "D.zip"));
  }
  ZpOptions badLevel{};
  badLevel.level = 42;
  EXPECT_EQ(RunWith(badLevel, dir.str() + "/D.zip", {dir.str() + "/D/*.*"}), ZP_ERR_UNSUPPORTED);
}

TEST(CInterface, BadArgumentsAreRefused) {
  ZpOptions options{};
  EXPECT_EQ(RunWith(options, "", {"x"}), ZP_ERR_ARGS);
  // The direct call below bypasses RunWith, so the messages are cleared here by hand.
  g_messages.clear();
  // A count of 2 with a null table is refused rather than read.
  EXPECT_EQ(ZpArchive(2, const_cast<char*>("/tmp/x.zip"), nullptr), ZP_ERR_ARGS);
}

TEST(CInterface, RunRecordGivesTheRunsAccount) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", std::string(1000, 'a'));
  dir.Write("D/sub/b.txt", "bb");
  // D/sub/dangling cannot be read, so it is the one left-out file and the run ends in
  // ZP_WARN_SKIPPED.
  testing_support::UnreadableFile unreadable(dir.path() / "D/sub/dangling");
  Heard heard;
  ZpRunRecord run{};
  run.size = sizeof run;
  run.version = ZP_RUN_RECORD_VERSION;
  run.progress = &HearProgress;
  run.leftOut = &HearLeftOut;
  run.context = &heard;
  ZpOptions options{};
  options.recurse = 1;
  // Recursing into D finds a.txt and sub/b.txt as files and D/ and D/sub/ as folders; bytes read
  // are 1000 + 2 = 1002.
  int32_t rc = RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D"}, &run);
  EXPECT_EQ(rc, ZP_WARN_SKIPPED) << g_messages;
  EXPECT_EQ(run.files, 2u);
  EXPECT_EQ(run.folders, 2u);  // D/ and D/sub/
  EXPECT_EQ(run.bytesRead, 1002u);
  // bytesWritten must equal the archive's size on disk.
  EXPECT_EQ(run.bytesWritten, std::filesystem::file_size(dir.path() / "D.zip"));
  EXPECT_EQ(run.unchanged, 0u);
  EXPECT_GE(heard.progressCalls, 2);
  EXPECT_EQ(heard.lastDone, 1002u);
  // The last progress call reports done equal to total, both 1002.
  EXPECT_EQ(heard.lastTotal, 1002u);
  EXPECT_EQ(run.leftOutCount, 1u);
  ASSERT_EQ(heard.leftOut.size(), 1u);
  EXPECT_EQ(heard.leftOut[0].first, testing_support::Native(dir.str() + "/D/sub/dangling"));
  EXPECT_FALSE(heard.leftOut[0].second.empty());
  testing_support::ExpectAllReadersAccept(dir.str() + "/D.zip");
}

TEST(CInterface, ShortOrUnversionedRunRecordsAreRefused) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", "a");
  ZpOptions options{};
  ZpRunRecord run{};
  // One byte short of the smallest size is refused, as is version 0 below; neither run creates the
  // archive.
  run.size = ZP_RUN_RECORD_MIN_SIZE - 1;
  run.version = ZP_RUN_RECORD_VERSION;
  EXPECT_EQ(RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D/*.*"}, &run), ZP_ERR_ARGS);
  run.size = sizeof run;
  run.version = 0;
  EXPECT_EQ(RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D/*.*"}, &run), ZP_ERR_ARGS);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "D.zip"));

  // A caller that knows only the first 16 bytes gets the archive and no
  // write beyond its record.
  struct Older {
    // Four 32-bit fields make 16 bytes; guard follows them as memory the engine must not touch.
    uint32_t size, version, flags, unchanged;
    uint64_t guard;
  } older{ZP_RUN_RECORD_MIN_SIZE, 1, 0, 7, 0x1122334455667788u};
  EXPECT_EQ(RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D/*.*"}, reinterpret_cast<ZpRunRecord*>(&older)),
            ZP_OK)
      << g_messages;
  // unchanged starts at 7 and comes back 0, so the engine does fill the fields inside the record.
  EXPECT_EQ(older.unchanged, 0u);
  EXPECT_EQ(older.guard, 0x1122334455667788u);
}

// A caller whose record ends anywhere from the smallest valid size to the
// full one, even in the middle of a field (20 bytes: half of the progress
// address): the engine takes and fills only the fields that lie whole within
// the record, calls only callbacks it has whole, and writes nothing beyond.
TEST(CInterface, RecordsOfEveryShorterSizeAreTakenFieldByField) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", std::string(1000, 'a'));
  testing_support::UnreadableFile unreadable(dir.path() / "D/dangling");
  ZpOptions options{};
  // Every size from the smallest valid one up to the full record, one byte at a time.
  for (uint32_t size = ZP_RUN_RECORD_MIN_SIZE; size <= sizeof(ZpRunRecord); ++size) {
    Heard heard;
    ZpRunRecord full{};
    full.size = size;
    full.version = ZP_RUN_RECORD_VERSION;
    full.progress = &HearProgress;
    full.leftOut = &HearLeftOut;
    full.context = &heard;
    // The caller's memory: its record, then bytes that are not the engine's.
    unsigned char memory[sizeof(ZpRunRecord) + 8];
    std::memset(memory, 0xA5, sizeof memory);
    std::memcpy(memory, &full, size);
    auto* run = reinterpret_cast<ZpRunRecord*>(memory);
    int32_t rc = RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D/*.*"}, run);
    EXPECT_EQ(rc, ZP_WARN_SKIPPED) << "size " << size << ": " << g_messages;
    for (size_t i = size; i < sizeof memory; ++i)
      ASSERT_EQ(memory[i], 0xA5) << "size " << size << ": byte " << i << " was written";
    // A field counts only when it lies whole within the first size bytes.
    auto holds = [&](size_t offset, size_t width) { return offset + width <= size; };
    // The test ties both callbacks to context being whole: without it, no progress call and no
    // left-out call are expected.
    const bool hasContext = holds(offsetof(ZpRunRecord, context), sizeof(void*));
    EXPECT_EQ(heard.progressCalls > 0, hasContext) << "size " << size;
    EXPECT_EQ(heard.leftOut.size(), hasContext ? 1u : 0u) << "size " << size;
    uint64_t files = 0;
    if (holds(offsetof(ZpRunRecord, files), sizeof files)) {
      // Read with memcpy because the byte array gives no 8-byte alignment for a direct load.
      std::memcpy(&files, memory + offsetof(ZpRunRecord, files), sizeof files);
      EXPECT_EQ(files, 1u) << "size " << size;
    }
    uint64_t leftOutCount = 0;
    if (holds(offsetof(ZpRunRecord, leftOutCount), sizeof leftOutCount)) {
      std::memcpy(&leftOutCount, memory + offsetof(ZpRunRecord, leftOutCount), sizeof leftOutCount);
      // One left-out file, the unreadable D/dangling.
      EXPECT_EQ(leftOutCount, 1u);
    }
  }
}

// A message sink that throws (a C++ caller's mistake) ends the run with an
// internal failure; nothing crosses the C boundary and no archive is left.
int32_t ZP_CALL Throwing(const char*, int32_t) { throw std::runtime_error("the caller's sink failed"); }

TEST(CInterface, NothingThrownCrossesTheCBoundary) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", "a");
  ZpCallbacks callbacks{&Throwing, nullptr, nullptr, nullptr};
  ZpInit(&callbacks);
  ZpOptions options{};
  ZpSetOptions(&options);
  std::string archive = dir.str() + "/D.zip";
  std::string name = dir.str() + "/D/*.*";
  char* table[] = {name.data()};
  // The throw inside the sink surfaces as ZP_ERR_INTERNAL, with no archive and no temp file left
  // behind.
  EXPECT_EQ(ZpArchive(1, archive.data(), table), ZP_ERR_INTERNAL);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "D.zip"));
  EXPECT_TRUE(testing_support::TempFilesIn(dir.path()).empty());
  // Replaces the throwing callbacks with a null table before other tests run.
  ZpInit(nullptr);
}

// Levels: the options record's digit '0' and the run record's level store
// every entry; levels 10 to 12 come only through the run record; a version 2
// record (without the level and workers fields) gets the default level even
// when its bytes beyond its size say otherwise, and one that asks for a level
// it cannot hold is refused.
TEST(CInterface, LevelsThroughTheOptionsByteAndTheRunRecord) {
  testing_support::TempDir dir;
  std::string text;
  // Repeats 300 distinct words until 100000 bytes, so deflate shrinks it well and levels differ in
  // output size.
  for (int i = 0; text.size() < 100000; ++i) text += "word " + std::to_string(i % 300) + " ";
  dir.Write("D/a.txt", text);
  // Method of D/a.txt in the given archive: 0 stored, 8 deflated.
  auto method = [&](const std::string& zip) {
    return testing_support::ByName(testing_support::ReadWithPython(zip))["D/a.txt"].method;
  };
  ZpOptions digitZero{};
  // The character '0' (value 48), not the number 0, is what asks for storing here.
  digitZero.level = '0';
  ASSERT_EQ(RunWith(digitZero, dir.str() + "/byte0.zip", {dir.str() + "/D/*.*"}), ZP_OK) << g_messages;
  EXPECT_EQ(method(dir.str() + "/byte0.zip"), 0);

  ZpOptions options{};
  // ZP_RUN_LEVEL tells the engine to read level from the record; workers is fixed at 1.
  for (uint32_t level : {0u, 1u, 9u, 12u}) {
    ZpRunRecord run{};
    run.size = sizeof run;
    run.version = ZP_RUN_RECORD_VERSION;
    run.flags = ZP_RUN_LEVEL;
    run.level = level;
    run.workers = 1;
    std::string zip = dir.str() + "/level" + std::to_string(level) + ".zip";
    ASSERT_EQ(RunWith(options, zip, {dir.str() + "/D/*.*"}, &run), ZP_OK) << g_messages;
    // Only level 0 stores; 1, 9 and 12 all deflate.
    EXPECT_EQ(method(zip), level == 0 ? 0 : 8) << level;
    testing_support::ExpectAllReadersAccept(zip);
  }
  // Level 12 must compress this text smaller than level 1.
  EXPECT_LT(std::filesystem::file_size(dir.path() / "level12.zip"), std::filesystem::file_size(dir.path() / "level1.zip"));

  ZpRunRecord tooHigh{};
  tooHigh.size = sizeof tooHigh;
  tooHigh.version = ZP_RUN_RECORD_VERSION;
  tooHigh.flags = ZP_RUN_LEVEL;
  tooHigh.level = 13;
  EXPECT_EQ(RunWith(options, dir.str() + "/13.zip", {dir.str() + "/D/*.*"}, &tooHigh), ZP_ERR_UNSUPPORTED);
  // The message must give the accepted range 0 to 12.
  EXPECT_NE(g_messages.find("compression level 13 is not 0 to 12"), std::string::npos) << g_messages;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "13.zip"));

  ZpRunRecord version2{};
  version2.size = ZP_RUN_RECORD_V2_SIZE;
  version2.version = 2;
  version2.level = 0;  // beyond the record: not read
  // The 0 set in level lies past the record's size and is ignored, so this archive is byte for
  // byte the one made without a record, deflated at the default level.
  ASSERT_EQ(RunWith(options, dir.str() + "/v2.zip", {dir.str() + "/D/*.*"}, &version2), ZP_OK) << g_messages;
  ASSERT_EQ(RunWith(options, dir.str() + "/plain.zip", {dir.str() + "/D/*.*"}), ZP_OK) << g_messages;
  EXPECT_EQ(testing_support::ReadFile(dir.str() + "/v2.zip"), testing_support::ReadFile(dir.str() + "/plain.zip"));
  EXPECT_EQ(method(dir.str() + "/v2.zip"), 8);

  ZpRunRecord cutShort{};
  cutShort.size = ZP_RUN_RECORD_V2_SIZE + 2;  // ends in the middle of `level`
  cutShort.version = 2;
  // The level flag is set while level is only half inside the record, so the run is refused
  // instead of reading a partial field.
  cutShort.flags = ZP_RUN_LEVEL;
  g_messages.clear();
  EXPECT_EQ(RunWith(options, dir.str() + "/cut.zip", {dir.str() + "/D/*.*"}, &cutShort), ZP_ERR_UNSUPPORTED);
  EXPECT_NE(g_messages.find("too short to hold the level"), std::string::npos) << g_messages;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "cut.zip"));
}

TEST(CInterface, DryRunCountsAndWritesNothing) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", std::string(1000, 'a'));
  dir.Write("D/sub/b.txt", "bb");
  ZpRunRecord run{};
  run.size = sizeof run;
  run.version = ZP_RUN_RECORD_VERSION;
  // ZP_RUN_DRY_RUN makes the run count as a real one would.
  run.flags = ZP_RUN_DRY_RUN;
  ZpOptions options{};
  options.recurse = 1;
  EXPECT_EQ(RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D"}, &run), ZP_OK) << g_messages;
  EXPECT_EQ(run.files, 2u);
  EXPECT_EQ(run.folders, 2u);
  EXPECT_EQ(run.bytesRead, 1002u);
  // Counts match those of a real run, but no bytes are written and the folder holds only D
  // afterwards.
  EXPECT_EQ(run.bytesWritten, 0u);
  EXPECT_EQ(FilesIn(dir.str()), std::vector<std::string>({"D"}));
}

// sizeof password is 12, the 11 characters plus the terminator; a smaller buffer gets 1 and
// nothing copied, otherwise the terminated password is copied and 0 returned.
int32_t ZP_CALL GivePassword(char* buffer, int32_t size, const char*, const char*) {
  const char password[] = "s3cret pass";
  if (size < static_cast<int32_t>(sizeof password)) return 1;
  std::memcpy(buffer, password, sizeof password);
  return 0;
}

// Encryption asks the password supplier; without one (or when it gives
// none) the run is refused and nothing is written.  The archive is checked
// by 7-Zip and bsdtar with the password, and refused with a wrong one.
TEST(CInterface, EncryptionTakesThePasswordFromItsSupplier) {
  testing_support::TempDir dir;
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += "row " + std::to_string(i % 1000) + "\n";
  dir.Write("D/text.txt", text);
  dir.Write("D/noise.bin", testing_support::RandomBytes(300000, 7));
  dir.Write("D/empty.txt", "");
  dir.Write("D/Sub/small.txt", "small");
  ZpOptions options{};
  options.encrypt = 1;
  std::string zip = dir.str() + "/D.zip";
  std::vector<std::string> names{dir.str() + "/D/*.*", dir.str() + "/D/Sub/*.*"};
  // RunWith installs no supplier, so this first run is refused with ZP_ERR_ARGS.
  EXPECT_EQ(RunWith(options, zip, names), ZP_ERR_ARGS);
  EXPECT_NE(g_messages.find("gave no password"), std::string::npos) << g_messages;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "D.zip"));

  g_messages.clear();
  // Installs the sink and the supplier directly, since RunWith would replace the callbacks with
  // its own.
  ZpCallbacks callbacks{&Collect, &GivePassword, nullptr, nullptr};
  ZpInit(&callbacks);
  ZpSetOptions(&options);
  // ZpSetOptions writes back into the options record, reporting encryption as available.
  EXPECT_EQ(options.encryptionAvailable, 1);
  char* table[] = {names[0].data(), names[1].data()};
  ASSERT_EQ(ZpArchive(2, zip.data(), table), ZP_OK) << g_messages;
  const std::string tool = testing_support::ToolPath(zip);
  auto good = testing_support::RunTool({"7zz", "t", "-ps3cret pass", tool});
  EXPECT_EQ(good.exitCode, 0) << good.out << good.err;
  auto wrong = testing_support::RunTool({"7zz", "t", "-pwrong", tool});
  EXPECT_NE(wrong.exitCode, 0) << wrong.out;
  testing_support::TempDir into;
  auto bsdtar = testing_support::RunTool(
      {"bsdtar", "-xf", tool, "--passphrase", "s3cret pass", "-C", testing_support::ToolPath(into.str())});
  EXPECT_EQ(bsdtar.exitCode, 0) << bsdtar.err;
  EXPECT_TRUE(testing_support::ReadFile(into.path() / "D/text.txt") == text) << "text.txt differs";
  EXPECT_TRUE(testing_support::ReadFile(into.path() / "D/noise.bin") == testing_support::RandomBytes(300000, 7))
      << "noise.bin differs";
  testing_support::TempDir wrongInto;
  auto bsdtarWrong = testing_support::RunTool(
      {"bsdtar", "-xf", tool, "--passphrase", "wrong", "-C", testing_support::ToolPath(wrongInto.str())});
  EXPECT_NE(bsdtarWrong.exitCode, 0) << bsdtarWrong.err;
  // Names and sizes stay readable without the password.
  auto listed = testing_support::RunTool({"7zz", "l", "-slt", tool});
  EXPECT_NE(listed.out.find("Path = D/text.txt"), std::string::npos) << listed.out.substr(0, 3000);
  // At least one entry is deflated and one stored, both under AES-256.
  EXPECT_NE(listed.out.find("Method = AES-256 Deflate"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("Method = AES-256 Store"), std::string::npos) << listed.out;
}

}  // namespace
