// Compression of one piece of an entry.  A Compressor belongs to one worker
// thread and is reused for every piece it handles, so its libdeflate state
// and zlib scan state are allocated once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_buffer.h"

struct libdeflate_compressor;
struct z_stream_s;

namespace zp {

class Compressor {
 public:
  explicit Compressor(int level);
  ~Compressor();
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // Deflates `size` bytes into `out` (its old bytes are not kept) as raw
  // deflate.  A `final` stream ends with a final block; any other has no
  // final block and ends with an empty stored block on a byte boundary, so
  // that another stream can follow it.  Returns the length; `out` is resized
  // to at least that.
  size_t Deflate(const uint8_t* data, size_t size, bool final, ByteBuffer& out);

  // Whether Deflate makes non-final streams inside the compressor (the
  // project's own libdeflate build) rather than by scanning a final stream
  // with MakeNonFinal.
  static bool EndsStreamsItself();

  // Turns a complete deflate stream of `size` bytes in `stream` into one that
  // a following stream can continue: the last block's final bit is cleared and
  // an empty stored block ends it on a byte boundary.  Returns the new length,
  // or 0 when the stream cannot be scanned (never for our own output).  It
  // re-reads the whole stream with zlib: the way to join streams of a
  // libdeflate that cannot leave the final bit out.
  size_t MakeNonFinal(ByteBuffer& stream, size_t size);

  // Whether the first 8 KiB of `data` look already compressed (pictures,
  // archives, media), so that deflating them would not pay.
  static bool LooksIncompressible(const uint8_t* data, size_t size);

 private:
  libdeflate_compressor* deflater_ = nullptr;
  z_stream_s* scanner_ = nullptr;
  ByteBuffer scanOutput_;
};

// Sizes that decide how entries are cut into pieces.
constexpr size_t kChunkSize = 4u << 20;      // pieces of a large entry
constexpr size_t kWholeLimit = 4u << 20;     // entries up to this size are one piece
constexpr size_t kProbeSize = 64u << 10;     // windows of a piece judged one by one
constexpr size_t kProbeSample = 8u << 10;    // bytes of a window whose entropy is counted
constexpr size_t kProbeMinimum = 4u << 10;   // smaller pieces are just deflated and compared
constexpr double kIncompressibleBits = 7.9;  // bits a byte from which a sample counts as compressed

}  // namespace zp
