#include "verify.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "aes_entry.h"
#include "aes_verify.h"
#include "byte_buffer.h"
#include "zip32.h"

namespace zp {
namespace {

// Neighbouring records and small entries are read with one call, up to this
// many bytes, so that tens of thousands of them do not cost a call each; a
// larger stretch is read this much at a time.
constexpr uint64_t kRunBytes = 1u << 20;

std::string EntryFailed(const std::string& name, const std::string& reason) { return "entry " + name + ": " + reason; }

// The archive as the writer meant it, less its entry data (read as zeros):
// what the reader of older archives needs to read its records.
class WrittenImage : public ByteSource {
 public:
  explicit WrittenImage(const WrittenArchive& written) : written_(written) {}
  uint64_t Size() const override { return written_.Size(); }
  bool ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) override {
    if (offset > Size() || size > Size() - offset) {
      error = "the archive is shorter than its directory says";
      return false;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    std::memset(out, 0, size);
    const uint64_t end = offset + size;
    const auto& entries = written_.entries;
    // The first entry whose header ends after `offset`.
    auto it = std::partition_point(entries.begin(), entries.end(), [&](const WrittenEntry& e) {
      return e.offset + e.header.size() <= offset;
    });
    for (; it != entries.end() && it->offset < end; ++it) Copy(it->offset, it->header.data(), it->header.size(), offset, end, out);
    Copy(written_.directoryOffset, written_.directory.data(), written_.directory.size(), offset, end, out);
    return true;
  }

 private:
  // Copies what of [at, at + n) lies in [begin, end) to `out` (which starts at `begin`).
  static void Copy(uint64_t at, const uint8_t* bytes, size_t n, uint64_t begin, uint64_t end, uint8_t* out) {
    uint64_t from = std::max(at, begin), to = std::min(at + n, end);
    if (from < to) std::memcpy(out + (from - begin), bytes + (from - at), static_cast<size_t>(to - from));
  }
  const WrittenArchive& written_;
};

// The reader's view of the records must be what the writer wrote.  The
// entries as the reader found them are kept in `read`, for the check of the
// encrypted ones.
bool CheckRecords(const WrittenArchive& written, std::vector<ZipEntry>& read, std::string& error) {
  WrittenImage image(written);
  ZipReader reader;
  // Encrypted entries are the writer's own when it was given a password;
  // the reader takes their records as they are.
  if (std::any_of(written.entries.begin(), written.entries.end(),
                  [](const WrittenEntry& w) { return w.method == kMethodAes; }))
    reader.AcceptAesEntries();
  if (!reader.Open(image, error)) return false;
  const std::vector<ZipEntry>& entries = reader.Entries();
  if (entries.size() != written.entries.size()) {
    error = "it lists " + std::to_string(entries.size()) + " entries, not " + std::to_string(written.entries.size());
    return false;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const ZipEntry& e = entries[i];
    const WrittenEntry& w = written.entries[i];
    if (e.name != w.name || e.method != w.method || e.crc != w.crc || e.compressedSize != w.compressedSize ||
        e.rawSize != w.rawSize || e.localHeaderOffset != w.offset || e.dataOffset != w.offset + w.header.size()) {
      error = EntryFailed(w.name, "its central directory record differs from what was written");
      return false;
    }
    uint64_t next = i + 1 < entries.size() ? written.entries[i + 1].offset : written.directoryOffset;
    if (e.dataOffset + e.compressedSize != next) {
      error = EntryFailed(w.name, "its data does not end where the next record starts");
      return false;
    }
  }
  read = entries;
  return true;
}

// A stretch of the file and what it must hold: the bytes the writer meant,
// or bytes with the CRC-32 the writer took of them.
struct Region {
  uint64_t begin;
  uint64_t end;
  const uint8_t* bytes;  // null: compare the CRC
  uint32_t crc;
  size_t entry;          // whose record or data; SIZE_MAX for the end records
  const char* what;  // names the region in messages
};

// Regions read with one task: [first, last) of the list, bytes [begin, end).
struct Task {
  size_t first;
  size_t last;
  uint64_t begin;
  uint64_t end;
};

class Checker {
 public:
  Checker(ByteSource& file, const WrittenArchive& written) : file_(file), written_(written) {}
  void Plan();
  int Run(unsigned workers, Reporter& reporter, std::string& error);

 private:
  void Add(uint64_t begin, uint64_t size, const uint8_t* bytes, uint32_t crc, size_t entry, const char* what);
  void Work();
  bool RunTask(const Task& task, ByteBuffer& buffer, std::string& error);
  std::string Failed(const Region& r, const std::string& reason) const {
    if (r.entry == SIZE_MAX) return std::string(r.what) + reason;
    return EntryFailed(written_.entries[r.entry].name, std::string(r.what) + reason);
  }

  ByteSource& file_;
  const WrittenArchive& written_;
  std::vector<Region> regions_;
  std::vector<Task> tasks_;
  std::vector<std::string> errors_;  // per task
  std::atomic<size_t> next_{0};
  std::atomic<size_t> done_{0};
  std::atomic<size_t> firstFailed_{SIZE_MAX};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable finished_;
  unsigned running_ = 0;
};

void Checker::Add(uint64_t begin, uint64_t size, const uint8_t* bytes, uint32_t crc, size_t entry, const char* what) {
  if (size == 0) return;
  regions_.push_back(Region{begin, begin + size, bytes, crc, entry, what});
  // A region joins the task before it while the task stays within one read;
  // one too large for that is a task of its own, read a step at a time.
  if (!tasks_.empty() && tasks_.back().end == begin && begin + size - tasks_.back().begin <= kRunBytes) {
    tasks_.back().end = begin + size;
    tasks_.back().last = regions_.size();
  } else {
    tasks_.push_back(Task{regions_.size() - 1, regions_.size(), begin, begin + size});
  }
}

void Checker::Plan() {
  // The records lie back to back (CheckRecords made sure), so the regions
  // cover the file from its first byte to its last.
  for (size_t i = 0; i < written_.entries.size(); ++i) {
    const WrittenEntry& w = written_.entries[i];
    Add(w.offset, w.header.size(), w.header.data(), 0, i, "its local header");
    uint64_t at = w.offset + w.header.size();
    if (w.pieces.empty()) {
      Add(at, w.compressedSize, nullptr, w.dataCrc, i, "its data");
      continue;
    }
    for (const WrittenPiece& p : w.pieces) {
      Add(at, p.compressedSize, nullptr, p.packedCrc, i, "its data");
      at += p.compressedSize;
    }
  }
  const uint8_t* directory = written_.directory.data();
  const uint64_t start = written_.directoryOffset;
  for (size_t i = 0; i < written_.entries.size(); ++i) {
    uint64_t from = written_.entries[i].centralOffset;
    uint64_t to = i + 1 < written_.entries.size() ? written_.entries[i + 1].centralOffset : written_.directoryRecords;
    Add(start + from, to - from, directory + from, 0, i, "its central directory record");
  }
  Add(start + written_.directoryRecords, written_.directory.size() - written_.directoryRecords,
      directory + written_.directoryRecords, 0, SIZE_MAX, "the end of the archive");
}

int Checker::Run(unsigned workers, Reporter& reporter, std::string& error) {
  errors_.assign(tasks_.size(), std::string());
  unsigned threads = static_cast<unsigned>(std::min<size_t>(std::max(workers, 1u), std::max<size_t>(tasks_.size(), 1)));
  std::vector<std::thread> pool;
  running_ = threads;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back([this] { Work(); });
  {
    std::unique_lock lock(mutex_);
    while (running_ > 0) {
      finished_.wait_for(lock, Reporter::kTickInterval);
      lock.unlock();
      if (!reporter.Tick()) stop_ = true;
      lock.lock();
    }
  }
  for (std::thread& t : pool) t.join();
  if (reporter.Stopped()) return ZP_ERR_CANCELLED;
  size_t failed = firstFailed_.load();
  if (failed != SIZE_MAX) {
    error = errors_[failed];
    return ZP_ERR_WRITE;
  }
  if (done_ != tasks_.size()) throw std::bad_alloc();  // no thread could check
  // Nothing may follow the end records.
  uint8_t beyond = 0;
  std::string ignored;
  if (file_.ReadAt(written_.Size(), &beyond, 1, ignored)) {
    error = "the file is longer than the archive written into it";
    return ZP_ERR_WRITE;
  }
  return ZP_OK;
}

void Checker::Work() {
  try {
    ByteBuffer buffer;
    for (;;) {
      size_t t = next_.fetch_add(1);
      // Tasks after a failed one need not run: the first failure in archive
      // order is the one reported.
      if (t >= tasks_.size() || stop_ || t > firstFailed_.load()) break;
      std::string error;
      bool ok = false;
      try {
        ok = RunTask(tasks_[t], buffer, error);
      } catch (const std::exception& e) {
        error = Failed(regions_[tasks_[t].first], std::string(" cannot be checked: ") + e.what());
      }
      if (!ok) {
        errors_[t] = error;
        size_t seen = firstFailed_.load();
        while (t < seen && !firstFailed_.compare_exchange_weak(seen, t)) {
        }
      }
      ++done_;
    }
  } catch (const std::bad_alloc&) {
    // This thread got no buffer: the others take its tasks, and Run finds
    // any that were left undone.
  }
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  finished_.notify_all();
}

bool Checker::RunTask(const Task& task, ByteBuffer& buffer, std::string& error) {
  size_t r = task.first;
  uint32_t crc = 0;  // of the current region's bytes so far
  for (uint64_t at = task.begin; at < task.end;) {
    if (stop_) return true;
    size_t n = static_cast<size_t>(std::min<uint64_t>(kRunBytes, task.end - at));
    buffer.resize_for_overwrite(n);
    std::string reason;
    if (!file_.ReadAt(at, buffer.data(), n, reason)) {
      error = Failed(regions_[r], " cannot be read back: " + reason);
      return false;
    }
    const uint64_t readEnd = at + n;
    while (r < task.last && regions_[r].begin < readEnd) {
      const Region& region = regions_[r];
      uint64_t from = std::max(region.begin, at), to = std::min(region.end, readEnd);
      const uint8_t* got = buffer.data() + (from - at);
      size_t length = static_cast<size_t>(to - from);
      if (region.bytes != nullptr) {
        if (std::memcmp(got, region.bytes + (from - region.begin), length) != 0) {
          error = Failed(region, " differs from what was written (at offset " + std::to_string(from) + " or after it)");
          return false;
        }
      } else {
        crc = static_cast<uint32_t>(libdeflate_crc32(crc, got, length));
      }
      if (to < region.end) break;  // the region goes on in the next read
      if (region.bytes == nullptr && crc != region.crc) {
        error = Failed(region, " differs from what was written (its CRC-32 does not match)");
        return false;
      }
      crc = 0;
      ++r;
    }
    at = readEnd;
  }
  return true;
}

// The temporary file of a file sink as a ByteSource.
class WrittenFile : public ByteSource {
 public:
  explicit WrittenFile(FileSink& sink) : sink_(sink) {}
  uint64_t Size() const override { return sink_.Size(); }
  bool ReadAt(uint64_t offset, void* data, size_t size, std::string& error) override {
    return sink_.ReadBack(offset, data, size, error);
  }

 private:
  FileSink& sink_;
};

}  // namespace

int VerifyArchive(ByteSource& file, const WrittenArchive& written, unsigned workers, Reporter& reporter,
                  std::string& error, const std::string& password, const AesKeyCache* keys) {
  std::string reason;
  std::vector<ZipEntry> entries;
  if (!CheckRecords(written, entries, reason)) {
    error = "the written file failed its check: " + reason;
    return ZP_ERR_WRITE;
  }
  Checker checker(file, written);
  checker.Plan();
  int rc = checker.Run(workers, reporter, reason);
  // Every byte is as written; an encrypted entry must also decrypt with the
  // run's password to its own size and CRC, its authentication code intact.
  if (rc == ZP_OK)
    rc = VerifyEncryptedEntries(file, entries, written.entries, password, reporter, reason, keys);
  if (rc == ZP_ERR_WRITE) error = "the written file failed its check: " + reason;
  return rc;
}

int VerifyWritten(FileSink& sink, const WrittenArchive& written, unsigned workers, Reporter& reporter,
                  std::string& error, const std::string& password, const AesKeyCache* keys) {
  if (!sink.Flush()) {
    error = sink.Error();
    return ZP_ERR_WRITE;
  }
  WrittenFile file(sink);
  return VerifyArchive(file, written, workers, reporter, error, password, keys);
}

}  // namespace zp
