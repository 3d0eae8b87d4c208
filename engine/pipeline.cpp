#include "pipeline.h"

#include <libdeflate.h>

#include <cstring>
#include <stdexcept>
#include <utility>

#include "compressor.h"

namespace zp {
namespace {

// Stored blocks hold at most this many bytes, behind a 5-byte header.
constexpr size_t kMaxStoredBlock = 65535;
constexpr uint64_t kStoredBlockHeader = 5;

// Closes a job's file once its last piece has read it, however the piece ends.
class ReadDone {
 public:
  ReadDone(std::atomic<size_t>& left, os::InputFile& file) : left_(left), file_(file) {}
  ~ReadDone() { Now(); }
  void Now() {
    if (done_) return;
    done_ = true;
    if (left_.fetch_sub(1) == 1) file_.Close();
  }

 private:
  std::atomic<size_t>& left_;
  os::InputFile& file_;
  bool done_ = false;
};

}  // namespace

uint64_t MaxEntryBytes(uint64_t size) {
  uint64_t pieces = size <= kWholeLimit ? 1 : (size + kChunkSize - 1) / kChunkSize;
  // Each piece: its bytes, one stored-block header per 65,535 of them and
  // one more for a partial block; one empty final block for the entry.
  return size + kStoredBlockHeader * (size / kMaxStoredBlock + 2 * pieces + 1);
}

Pipeline::Pipeline(unsigned workers, int level, bool check, size_t budgetBytes)
    : workerCount_(workers == 0 ? 1 : workers), level_(level), check_(check), budget_(budgetBytes) {}

struct Pipeline::WorkerState {
  explicit WorkerState(int level, bool check)
      : compressor(level), inflater(check ? libdeflate_alloc_decompressor() : nullptr) {
    if (check && inflater == nullptr) throw std::bad_alloc();
  }
  ~WorkerState() { libdeflate_free_decompressor(inflater); }
  WorkerState(const WorkerState&) = delete;
  WorkerState& operator=(const WorkerState&) = delete;
  Compressor compressor;
  libdeflate_decompressor* inflater;  // only when pieces are checked
  ByteBuffer raw;       // the piece as read
  ByteBuffer scratch;   // a later run's deflate output, before it is appended
  ByteBuffer inflated;  // the check's output
};

Pipeline::~Pipeline() { Stop(); }

void Pipeline::Start(const std::vector<FileJob>& jobs) {
  jobs_ = &jobs;
  firstPiece_.assign(1, 0);
  for (size_t j = 0; j < jobs.size(); ++j) {
    uint64_t size = jobs[j].size;
    if (size <= kWholeLimit) {
      pieces_.push_back(Piece{j, 0, static_cast<size_t>(size), true});
    } else {
      for (uint64_t off = 0; off < size; off += kChunkSize) {
        uint64_t len = size - off < kChunkSize ? size - off : kChunkSize;
        pieces_.push_back(Piece{j, off, static_cast<size_t>(len), off + len >= size});
      }
    }
    firstPiece_.push_back(pieces_.size());
  }
  states_ = std::make_unique<JobState[]>(jobs.size());
  for (size_t j = 0; j < jobs.size(); ++j) states_[j].readsLeft.store(firstPiece_[j + 1] - firstPiece_[j]);
  results_.resize(pieces_.size());
  for (unsigned i = 0; i < workerCount_; ++i) threads_.emplace_back([this] { Work(); });
}

void Pipeline::Work() {
  // Nothing thrown may end the process or leave the writer waiting: the
  // pipeline stops and the run ends with an internal error.
  try {
    WorkLoop();
  } catch (const std::bad_alloc&) {
    Fail("out of memory");
  } catch (const std::exception& e) {
    Fail(e.what());
  } catch (...) {
    Fail("unknown failure in a compression worker");
  }
}

void Pipeline::Fail(const std::string& why) {
  {
    std::lock_guard lock(mutex_);
    if (!failed_) failure_ = why;
    failed_ = true;
    stopping_ = true;
  }
  workAvailable_.notify_all();
  resultReady_.notify_all();
  decisionMade_.notify_all();
}

bool Pipeline::Failed(std::string& why) {
  std::lock_guard lock(mutex_);
  if (failed_) why = failure_;
  return failed_;
}

void Pipeline::WorkLoop() {
  WorkerState worker(level_, check_);
  std::vector<std::unique_ptr<PieceResult>> done;
  for (;;) {
    size_t first;
    size_t count = 0;
    {
      std::unique_lock lock(mutex_);
      workAvailable_.wait(lock, [&] { return stopping_ || nextPiece_ >= pieces_.size() || MayTake(nextPiece_); });
      if (stopping_ || nextPiece_ >= pieces_.size()) return;
      // Small files are taken a few at a time, so that thousands of them do
      // not cost a lock round trip and a wake-up each.
      first = nextPiece_;
      size_t bytes = 0;
      while (nextPiece_ < pieces_.size() && count < kBatchPieces && (count == 0 || MayTake(nextPiece_)) &&
             (count == 0 || bytes + pieces_[nextPiece_].size <= kBatchBytes)) {
        bytes += pieces_[nextPiece_].size;
        inFlight_ += pieces_[nextPiece_].size;
        ++piecesInFlight_;
        ++nextPiece_;
        ++count;
      }
    }
    done.clear();
    for (size_t index = first; index < first + count; ++index) {
      if (pieceHook_) pieceHook_(index);
      auto result = std::make_unique<PieceResult>();
      if (pieces_[index].size >= kPooledFrom) result->data = TakeBuffer();
      Process(pieces_[index], *result, worker);
      done.push_back(std::move(result));
    }
    {
      std::lock_guard lock(mutex_);
      for (size_t k = 0; k < count; ++k) results_[first + k] = std::move(done[k]);
    }
    resultReady_.notify_one();  // only the writer waits for results
  }
}

bool Pipeline::MayTake(size_t index) const {
  if (piecesInFlight_ == 0) return true;  // the oldest piece is always allowed
  return inFlight_ + pieces_[index].size <= budget_ && piecesInFlight_ < kMaxPiecesInFlight;
}

void Pipeline::Process(const Piece& piece, PieceResult& result, WorkerState& worker) {
  ByteBuffer& raw = worker.raw;
  JobState& state = states_[piece.job];
  ReadDone readDone(state.readsLeft, state.file);
  const FileJob& job = (*jobs_)[piece.job];
  bool chunked = !(piece.offset == 0 && piece.last);
  auto decide = [&](int value) {
    state.decision.store(value);
    std::lock_guard lock(mutex_);
    decisionMade_.notify_all();
  };
  auto fail = [&](const std::string& why) {
    if (chunked && piece.offset == 0) decide(0);
    result.ok = false;
    result.error = why;
  };
  if (state.skipped.load()) return fail("left out");
  std::call_once(state.openOnce, [&] { state.opened = state.file.Open(job.path, state.openError); });
  if (!state.opened) return fail(state.openError);
  // The last piece asks for one byte more, to see whether the file grew.
  size_t want = piece.size + (piece.last ? 1 : 0);
  if (raw.size() < want) raw.resize_for_overwrite(want);
  std::string error;
  int64_t got = state.file.ReadAt(piece.offset, raw.data(), want, error);
  readDone.Now();
  if (got < 0) return fail(error);
  size_t n = static_cast<size_t>(got);
  if (n > piece.size) {
    result.grew = true;
    n = piece.size;
  }
  result.rawSize = n;
  result.crc = static_cast<uint32_t>(libdeflate_crc32(0, raw.data(), n));
  if (level_ == 0) {
    // Level 0 stores every entry: its bytes are only copied.
    HandOverRaw(raw, n, result);
    result.stored = true;
    result.packedCrc = result.crc;
    return;
  }

  // The piece's 64 KiB windows, as runs of compressible and of
  // already-compressed bytes; a later chunk looks only once its entry is
  // known to be deflated.
  std::vector<Run> runs;
  bool store;
  if (!chunked || piece.offset == 0) {
    runs = Runs(raw.data(), n);
    store = runs.size() == 1 && !runs[0].compressible;
    if (chunked) decide(store ? 0 : 1);
  } else {
    std::unique_lock lock(mutex_);
    decisionMade_.wait(lock, [&] { return state.decision.load() >= 0 || stopping_; });
    store = state.decision.load() == 0;
  }
  if (store || (n == 0 && !chunked)) {
    HandOverRaw(raw, n, result);
    result.stored = true;
    result.packedCrc = result.crc;
    return;
  }
  // The piece ends the entry's deflate stream when it is the entry's last.
  bool final = piece.last;
  if (n == 0) {
    // Nothing read (the file shrank): the stream still needs its final block.
    result.dataSize = final ? AppendStoredBlocks(raw.data(), 0, true, result.data, 0) : 0;
    if (check_) CheckPiece(result, final, raw.data(), 0, worker);
    return;
  }
  if (runs.empty()) runs = Runs(raw.data(), n);
  size_t size = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    bool lastRun = final && r + 1 == runs.size();
    const uint8_t* data = raw.data() + runs[r].begin;
    size_t len = runs[r].end - runs[r].begin;
    if (runs[r].compressible) {
      size = AppendDeflated(worker.compressor, data, len, lastRun, result.data, size, worker.scratch);
    } else {
      size = AppendStoredBlocks(data, len, lastRun, result.data, size);
    }
  }
  if (size >= n && !chunked) {  // a one-piece entry that does not shrink is stored
    HandOverRaw(raw, n, result);
    result.stored = true;
    result.packedCrc = result.crc;
    return;
  }
  result.dataSize = size < n ? size : AppendStoredBlocks(raw.data(), n, final, result.data, 0);
  if (check_) CheckPiece(result, final, raw.data(), n, worker);
}

void Pipeline::CheckPiece(PieceResult& result, bool last, const uint8_t* raw, size_t n, WorkerState& worker) {
  // A piece that a later piece continues ends in a non-final empty stored
  // block; a final empty block after it makes it a stream of its own.  The
  // block goes after the piece's bytes, not into them.
  static constexpr uint8_t kFinalEmptyBlock[] = {0x01, 0x00, 0x00, 0xFF, 0xFF};
  size_t size = result.dataSize;
  if (!last) {
    if (result.data.size() < size + sizeof kFinalEmptyBlock) result.data.resize(size + sizeof kFinalEmptyBlock);
    std::memcpy(result.data.data() + size, kFinalEmptyBlock, sizeof kFinalEmptyBlock);
    size += sizeof kFinalEmptyBlock;
  }
  // One byte of room more than expected, so that a stream that inflates to
  // more than the bytes read is told apart.
  if (worker.inflated.size() < n + 1) worker.inflated.resize_for_overwrite(n + 1);
  size_t used = 0, got = 0;
  libdeflate_result rc = libdeflate_deflate_decompress_ex(worker.inflater, result.data.data(), size,
                                                          worker.inflated.data(), n + 1, &used, &got);
  if (rc != LIBDEFLATE_SUCCESS || used != size || got != n || std::memcmp(worker.inflated.data(), raw, n) != 0)
    throw std::runtime_error("a compressed piece does not inflate to the bytes it was made from");
  result.packedCrc = static_cast<uint32_t>(libdeflate_crc32(0, result.data.data(), result.dataSize));
}

std::vector<Pipeline::Run> Pipeline::Runs(const uint8_t* data, size_t n) {
  std::vector<Run> runs;
  for (size_t begin = 0; begin < n; begin += kProbeSize) {
    size_t end = n - begin < kProbeSize ? n : begin + kProbeSize;
    // The last window, when short, belongs to the run before it.
    bool compressible = !runs.empty() && end - begin < kProbeMinimum
                            ? runs.back().compressible
                            : !Compressor::LooksIncompressible(data + begin, end - begin);
    if (!runs.empty() && runs.back().compressible == compressible) {
      runs.back().end = end;
    } else {
      runs.push_back(Run{begin, end, compressible});
    }
  }
  if (runs.empty()) runs.push_back(Run{0, 0, true});
  return runs;
}

size_t Pipeline::AppendDeflated(Compressor& compressor, const uint8_t* data, size_t n, bool final, ByteBuffer& out,
                                size_t at, ByteBuffer& scratch) {
  // The first run goes straight into the result; later ones through the
  // worker's scratch buffer.
  ByteBuffer& target = at == 0 ? out : scratch;
  size_t size = compressor.Deflate(data, n, final, target);
  if (at == 0) return size;
  if (out.size() < at + size) out.resize(at + size);
  std::memcpy(out.data() + at, scratch.data(), size);
  return at + size;
}

void Pipeline::HandOverRaw(ByteBuffer& raw, size_t n, PieceResult& result) {
  // A large stored piece goes out in the buffer it was read into, and the
  // worker reads its next piece into the pooled buffer it had for the result:
  // stored media is never copied in memory.  Small pieces are copied, so that
  // the worker keeps its grown buffer.
  if (n >= kPooledFrom) {
    std::swap(raw, result.data);
  } else {
    if (result.data.size() < n) result.data.resize(n);
    std::copy(raw.data(), raw.data() + n, result.data.begin());
  }
  result.dataSize = n;
}

size_t Pipeline::AppendStoredBlocks(const uint8_t* data, size_t n, bool final, ByteBuffer& out, size_t at) {
  // Stored blocks of at most 65,535 bytes: a header byte (final bit, type 00),
  // LEN and its complement NLEN, then the bytes.  What came before ended on a
  // byte boundary, so the blocks start on one.
  constexpr size_t kMaxStored = kMaxStoredBlock;
  size_t blocks = n == 0 ? 1 : (n + kMaxStored - 1) / kMaxStored;
  size_t total = at + n + blocks * kStoredBlockHeader;
  if (out.size() < total) out.resize(total);
  uint8_t* dst = out.data() + at;
  size_t done = 0;
  for (size_t b = 0; b < blocks; ++b) {
    size_t len = n - done < kMaxStored ? n - done : kMaxStored;
    *dst++ = (final && b + 1 == blocks) ? 1 : 0;
    *dst++ = static_cast<uint8_t>(len);
    *dst++ = static_cast<uint8_t>(len >> 8);
    *dst++ = static_cast<uint8_t>(~len);
    *dst++ = static_cast<uint8_t>(~len >> 8);
    std::memcpy(dst, data + done, len);
    dst += len;
    done += len;
  }
  return total;
}

ByteBuffer Pipeline::TakeBuffer() {
  std::lock_guard lock(mutex_);
  if (pool_.empty()) return {};
  ByteBuffer buffer = std::move(pool_.back());
  pool_.pop_back();
  return buffer;
}

PieceResult* Pipeline::WaitFor(size_t seq, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  resultReady_.wait_for(lock, timeout, [&] { return results_[seq] != nullptr || failed_; });
  return failed_ ? nullptr : results_[seq].get();
}

void Pipeline::Release(size_t seq) {
  {
    std::lock_guard lock(mutex_);
    if (results_[seq]) {
      if (results_[seq]->data.capacity() >= kPooledFrom && pool_.size() < kPoolPerWorker * workerCount_ + kPoolSpare)
        pool_.push_back(std::move(results_[seq]->data));
      results_[seq].reset();
    }
    inFlight_ -= pieces_[seq].size;
    --piecesInFlight_;
  }
  workAvailable_.notify_all();
}

void Pipeline::SkipJob(size_t job) { states_[job].skipped.store(true); }

void Pipeline::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workAvailable_.notify_all();
  decisionMade_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

}  // namespace zp
