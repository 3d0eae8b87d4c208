// The parallel compressor.
//
// Design
// ------
// An archive is a sequence of entries; each file entry is cut into pieces:
// a file up to kWholeLimit (4 MiB) is one piece, a larger one is cut into
// kChunkSize (4 MiB) chunks.  Measured on shared libraries, 1 MiB chunks
// cost 0.3 % in size against whole-file deflate (each chunk starts without
// the previous 32 KiB), 4 MiB chunks under 0.1 %; a 2 GiB file still gives
// hundreds of chunks to share among the workers.  Pieces are numbered in archive order and handed
// out in that order to one worker thread per usable CPU.  A worker reads its
// piece (pread, so no shared file position), computes the piece's CRC-32 and
// deflates it with its own reused libdeflate compressor.  Chunks other than
// an entry's last are made non-final (no final bit, an empty stored block at
// the end) so that the chunks of one entry join into one deflate stream; the
// libdeflate the project builds (cmake/libdeflate/) does that while it
// compresses, Debian's shared one needs the stream re-read with zlib to find
// its last block (compressor.h).  The CRCs are joined with crc32_combine.
//
// When the run checks its archive, the worker inflates each deflated piece
// again right after making it, from memory, and compares it with the bytes
// read; each piece carries the CRC-32 of its own bytes, which the check of
// the written file compares with what is on disk (verify.h).
//
// Small files are handed out in batches (up to 32 pieces, 256 KiB), so a
// tree of tens of thousands of them does not pay a lock round trip and a
// wake-up per file (measured on /usr/include: 2.0 s to 1.55 s, system time
// halved).
//
// Ordering: workers finish in any order; results wait in their numbered slot
// until the one writer thread (the caller of ZpArchive, which also owns the
// message sink) takes them strictly in sequence.  So the archive's bytes and
// messages never depend on timing or on the number of workers.
//
// Stored or deflated is decided from the data alone.  Each piece is looked at
// in 64 KiB windows: a window whose first 8 KiB have an order-0 entropy of
// 7.9 bits a byte or more looks already compressed (counting bytes costs
// about 1 % of deflating them).  Runs of compressible windows are deflated;
// runs of compressed-looking windows are framed as stored blocks in the same
// deflate stream, so a file that mixes text and noise spends no time on the
// noise (libdeflate is slower on noise than on text).  An entry whose first
// piece is all noise is stored; a one-piece entry that deflate does not
// shrink is stored too.  At level 0 every entry is stored and nothing is
// deflated or judged.  A chunked entry's decision is made once, by the
// worker of its first chunk; the other chunks' workers wait for it.
//
// A file may change while it is read.  Each file is opened once and every
// piece of it is read from that one handle, so all of an entry's bytes come
// from one file even when its name is removed or taken by another.  A piece
// holds the bytes actually read: when a file shrinks the entry holds fewer
// bytes, and its deflate stream still ends with a final block; the last
// piece reads one byte beyond the planned size to find out whether the file
// grew.  The writer names such a file in a warning.
//
// A failure that is no file's fault (no memory for a compressor, a deflate
// stream that cannot be joined) stops the pipeline: every waiting worker and
// the writer wake up, and the run ends with an internal error.
//
// Back-pressure and memory bound: a worker may take the next piece only while
// the bytes read but not yet written stay within the byte budget (32 MiB) and
// fewer than 512 pieces are in flight, whatever the size or number of the
// files; the oldest piece is always allowed, so the writer can never wait for
// a piece that no worker may take.  Chunk-sized buffers return to a small pool
// once written and are reused, since touching fresh memory is slow.  A large
// stored piece goes to the writer in the buffer it was read into (the worker
// reads on into the pooled buffer it had for the result), so media is never
// copied in memory on its way to the archive.  The budget and the pool's spare
// buffers keep the peak under 100 MiB: on 2,000 photos (stored) a 48 MiB
// budget and four spare buffers peaked at 100 MiB, 32 MiB and two at 86 MiB,
// in the same wall time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "byte_buffer.h"
#include "os.h"

namespace zp {

// What the pipeline needs to know about one file entry.
struct FileJob {
  std::string path;
  uint64_t size = 0;  // planned size; only that many bytes are read
};

// One piece, done.
struct PieceResult {
  bool ok = true;
  std::string error;       // why the piece could not be read
  bool stored = false;     // data holds the raw bytes
  ByteBuffer data;
  size_t dataSize = 0;
  uint64_t rawSize = 0;    // bytes read (less than planned if the file shrank)
  uint32_t crc = 0;        // CRC-32 of the raw bytes of this piece
  uint32_t packedCrc = 0;  // CRC-32 of data[0, dataSize), when the pipeline checks its pieces
  bool grew = false;       // the entry's last piece: the file holds more than planned
};

// The most bytes an entry of a `size`-byte file may take in the archive,
// whatever the file's content and even if it shrinks while read: a piece
// that deflate does not shrink is framed as stored blocks, which add 5 bytes
// per 65,535, and an entry's stream may end with an empty final block.
uint64_t MaxEntryBytes(uint64_t size);

class Pipeline {
 public:
  // With `check`, every deflated piece is inflated again right after it was
  // made, from memory, and must give back the bytes read; each piece then
  // carries the CRC-32 of its own bytes for the check of the written file.
  Pipeline(unsigned workers, int level, bool check = false, size_t budgetBytes = 32u << 20);
  ~Pipeline();

  // Starts compressing `jobs` (kept by reference until Stop).
  void Start(const std::vector<FileJob>& jobs);
  // The number of pieces of job `j`, and the sequence number of its first.
  size_t PieceCount(size_t job) const { return firstPiece_[job + 1] - firstPiece_[job]; }
  size_t FirstPiece(size_t job) const { return firstPiece_[job]; }

  // Waits up to `timeout` for piece `seq`, which must be the next piece not
  // yet released.  Null on time-out.
  PieceResult* WaitFor(size_t seq, std::chrono::milliseconds timeout);
  // The writer is done with piece `seq`: its memory returns to the pool.
  void Release(size_t seq);
  // Marks a job as left out: its remaining pieces are not read.
  void SkipJob(size_t job);
  // Stops the workers; unreleased results are dropped.
  void Stop();
  // Whether the pipeline stopped on an internal failure, and why.
  bool Failed(std::string& why);
  // Tests: called on a worker before it handles piece `seq`; what it throws
  // is an internal failure.
  void SetPieceHook(std::function<void(size_t seq)> hook) { pieceHook_ = std::move(hook); }

 private:
  struct JobState {
    std::atomic<int> decision{-1};  // -1 undecided, 0 stored, 1 deflated
    std::atomic<bool> skipped{false};
    // The file, opened by whichever piece comes first and closed after the
    // last piece has read it.
    std::once_flag openOnce;
    os::InputFile file;
    bool opened = false;
    std::string openError;
    std::atomic<size_t> readsLeft{0};
  };
  struct Piece {
    size_t job;
    uint64_t offset;
    size_t size;
    bool last;  // the entry's last piece
  };

  void Work();
  void WorkLoop();
  void Fail(const std::string& why);
  // Whether piece `index` fits the byte budget and the piece count; called
  // with the mutex held.
  bool MayTake(size_t index) const;
  // What a worker keeps from piece to piece.
  struct WorkerState;
  void Process(const Piece& piece, PieceResult& result, WorkerState& worker);
  // Inflates the deflated piece `result` holds and compares it with the
  // `n` bytes read; throws when they differ.
  static void CheckPiece(PieceResult& result, bool last, const uint8_t* raw, size_t n, WorkerState& worker);
  ByteBuffer TakeBuffer();
  // A stretch of a piece that is deflated, or framed as stored blocks.
  struct Run {
    size_t begin;
    size_t end;
    bool compressible;
  };
  static std::vector<Run> Runs(const uint8_t* data, size_t n);
  static size_t AppendDeflated(class Compressor& compressor, const uint8_t* data, size_t n, bool final,
                               ByteBuffer& out, size_t at, ByteBuffer& scratch);
  static size_t AppendStoredBlocks(const uint8_t* data, size_t n, bool final, ByteBuffer& out, size_t at);
  static void HandOverRaw(ByteBuffer& raw, size_t n, PieceResult& result);

  // Pieces this large reuse pooled buffers; smaller ones allocate their own,
  // so a small file never holds a chunk-sized buffer.
  static constexpr size_t kPooledFrom = 256u << 10;
  // The pool keeps up to kPoolPerWorker buffers for each worker (the piece
  // it reads and the result it deflates into) and kPoolSpare more, so that a
  // worker seldom finds it empty; buffers beyond that are freed.
  static constexpr size_t kPoolPerWorker = 2;
  static constexpr size_t kPoolSpare = 2;
  // Few enough that tiny files cannot pile up results, many enough to keep
  // every worker busy while the writer waits for the oldest piece.
  static constexpr size_t kMaxPiecesInFlight = 512;
  // A worker takes up to this many consecutive pieces, up to this many bytes.
  static constexpr size_t kBatchPieces = 32;
  static constexpr size_t kBatchBytes = 256u << 10;

  unsigned workerCount_;
  int level_;
  bool check_;
  size_t budget_;
  const std::vector<FileJob>* jobs_ = nullptr;
  std::vector<size_t> firstPiece_;
  std::vector<Piece> pieces_;
  std::unique_ptr<JobState[]> states_;
  std::vector<std::unique_ptr<PieceResult>> results_;

  std::mutex mutex_;
  std::condition_variable workAvailable_;   // budget freed, or stopping
  std::condition_variable resultReady_;     // a piece finished
  std::condition_variable decisionMade_;    // a chunked entry was judged
  size_t nextPiece_ = 0;
  size_t inFlight_ = 0;       // bytes of pieces taken and not yet released
  size_t piecesInFlight_ = 0;
  bool stopping_ = false;
  bool failed_ = false;
  std::string failure_;
  std::function<void(size_t)> pieceHook_;
  std::vector<ByteBuffer> pool_;
  std::vector<std::thread> threads_;
};

}  // namespace zp
