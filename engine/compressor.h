// Compression of one piece of an entry.  A Compressor belongs to one worker
// thread and is reused for every piece it handles, so its libdeflate state
// and zlib scan state are allocated once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;
struct z_stream_s;

namespace zp {

class Compressor {
 public:
  explicit Compressor(int level);
  ~Compressor();
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // Deflates `size` bytes into `out` as one complete raw deflate stream.
  // Returns its length; `out` is resized to at least that.
  size_t Deflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

  // Turns a complete deflate stream of `size` bytes in `stream` into one that
  // a following stream can continue: the last block's final bit is cleared and
  // an empty stored block ends it on a byte boundary.  Returns the new length,
  // or 0 when the stream cannot be scanned (never for our own output).
  size_t MakeNonFinal(std::vector<uint8_t>& stream, size_t size);

  // Whether deflating the first bytes of `data` saves so little that the entry
  // is better stored whole (already-compressed pictures, archives, media).
  bool LooksIncompressible(const uint8_t* data, size_t size, std::vector<uint8_t>& scratch);

 private:
  libdeflate_compressor* deflater_ = nullptr;
  z_stream_s* scanner_ = nullptr;
  std::vector<uint8_t> scanOutput_;
};

// Sizes that decide how entries are cut into pieces.
constexpr size_t kChunkSize = 1u << 20;           // pieces of a large entry
constexpr size_t kWholeLimit = 2u << 20;          // entries up to this size are one piece
constexpr size_t kProbeSize = 64u << 10;          // bytes deflated to judge an entry
constexpr size_t kProbeFrom = 256u << 10;         // entries smaller than this are not probed

}  // namespace zp
