// The exported C calls, as a caller of the library uses them.
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "test_support.h"
#include "zip32.h"

namespace {

std::string g_messages;
int32_t ZP_CALL Collect(const char* message, int32_t length) {
  g_messages.append(message, static_cast<size_t>(length));
  return 0;
}

int32_t RunWith(ZpOptions options, const std::string& archive, std::vector<std::string> names,
                ZpRunRecord* run = nullptr) {
  g_messages.clear();
  ZpCallbacks callbacks{&Collect, nullptr, nullptr, nullptr};
  ZpInit(&callbacks);
  ZpSetOptions(&options);
  std::vector<char*> table;
  for (std::string& n : names) table.push_back(n.data());
  int32_t count = static_cast<int32_t>(table.size());
  if (run == nullptr) return ZpArchive(count, const_cast<char*>(archive.c_str()), table.data());
  return ZpArchiveEx(count, const_cast<char*>(archive.c_str()), table.data(), run);
}

// What the run record's callbacks heard.
struct Heard {
  std::vector<std::pair<std::string, std::string>> leftOut;
  uint64_t lastDone = 0;
  uint64_t lastTotal = 0;
  int progressCalls = 0;
};

void ZP_CALL HearLeftOut(void* context, const char* path, const char* reason) {
  static_cast<Heard*>(context)->leftOut.emplace_back(path, reason);
}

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

TEST(CInterface, RunRecordGivesTheRunsAccount) {
  testing_support::TempDir dir;
  dir.Write("D/a.txt", std::string(1000, 'a'));
  dir.Write("D/sub/b.txt", "bb");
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
  int32_t rc = RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D"}, &run);
  EXPECT_EQ(rc, ZP_WARN_SKIPPED) << g_messages;
  EXPECT_EQ(run.files, 2u);
  EXPECT_EQ(run.folders, 2u);  // D/ and D/sub/
  EXPECT_EQ(run.bytesRead, 1002u);
  EXPECT_EQ(run.bytesWritten, std::filesystem::file_size(dir.path() / "D.zip"));
  EXPECT_EQ(run.unchanged, 0u);
  EXPECT_GE(heard.progressCalls, 2);
  EXPECT_EQ(heard.lastDone, 1002u);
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
    uint32_t size, version, flags, unchanged;
    uint64_t guard;
  } older{ZP_RUN_RECORD_MIN_SIZE, 1, 0, 7, 0x1122334455667788u};
  EXPECT_EQ(RunWith(options, dir.str() + "/D.zip", {dir.str() + "/D/*.*"}, reinterpret_cast<ZpRunRecord*>(&older)),
            ZP_OK)
      << g_messages;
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
    auto holds = [&](size_t offset, size_t width) { return offset + width <= size; };
    const bool hasContext = holds(offsetof(ZpRunRecord, context), sizeof(void*));
    EXPECT_EQ(heard.progressCalls > 0, hasContext) << "size " << size;
    EXPECT_EQ(heard.leftOut.size(), hasContext ? 1u : 0u) << "size " << size;
    uint64_t files = 0;
    if (holds(offsetof(ZpRunRecord, files), sizeof files)) {
      std::memcpy(&files, memory + offsetof(ZpRunRecord, files), sizeof files);
      EXPECT_EQ(files, 1u) << "size " << size;
    }
    uint64_t leftOutCount = 0;
    if (holds(offsetof(ZpRunRecord, leftOutCount), sizeof leftOutCount)) {
      std::memcpy(&leftOutCount, memory + offsetof(ZpRunRecord, leftOutCount), sizeof leftOutCount);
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
  EXPECT_EQ(ZpArchive(1, archive.data(), table), ZP_ERR_INTERNAL);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "D.zip"));
  EXPECT_TRUE(testing_support::TempFilesIn(dir.path()).empty());
  ZpInit(nullptr);
}

}  // namespace
