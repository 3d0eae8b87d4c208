#include "compressor.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cmath>
#include <new>
#include <stdexcept>

namespace zp {

Compressor::Compressor(int level) {
  deflater_ = libdeflate_alloc_compressor(level);
  if (deflater_ == nullptr) throw std::bad_alloc();
  scanner_ = new z_stream{};
  if (inflateInit2(scanner_, -15) != Z_OK) {
    delete scanner_;
    scanner_ = nullptr;
    libdeflate_free_compressor(deflater_);
    throw std::bad_alloc();
  }
  scanOutput_.resize(64u << 10);
}

Compressor::~Compressor() {
  if (scanner_ != nullptr) {
    inflateEnd(scanner_);
    delete scanner_;
  }
  libdeflate_free_compressor(deflater_);
}

bool Compressor::EndsStreamsItself() {
#ifdef ZP_DEFLATE_NONFINAL
  return true;
#else
  return false;
#endif
}

size_t Compressor::Deflate(const uint8_t* data, size_t size, bool final, ByteBuffer& out) {
  // Room for the stream plus the empty stored block a non-final one ends with.
  size_t bound = libdeflate_deflate_compress_bound(deflater_, size) + 8;
  if (out.size() < bound) out.resize_for_overwrite(bound);
#ifdef ZP_DEFLATE_NONFINAL
  size_t n = final ? libdeflate_deflate_compress(deflater_, data, size, out.data(), out.size())
                   : libdeflate_deflate_compress_nonfinal(deflater_, data, size, out.data(), out.size());
  if (n == 0) throw std::runtime_error("deflate output did not fit its bound");
#else
  size_t n = libdeflate_deflate_compress(deflater_, data, size, out.data(), out.size());
  if (n == 0) throw std::runtime_error("deflate output did not fit its bound");
  if (!final) n = MakeNonFinal(out, n);
  if (n == 0) throw std::runtime_error("deflate stream could not be joined");
#endif
  return n;
}

size_t Compressor::MakeNonFinal(ByteBuffer& stream, size_t size) {
  // Walk the stream block by block: inflate with Z_BLOCK stops before every
  // block header, and once after the last block, where data_type has both
  // 128 (at a block boundary) and 64 (the last block was just decoded).
  if (inflateReset(scanner_) != Z_OK) return 0;
  scanner_->next_in = stream.data();
  scanner_->avail_in = static_cast<uInt>(size);
  uint64_t lastHeader = 0;  // the first block's header is at bit 0
  uint64_t end = 0;
  for (;;) {
    scanner_->next_out = scanOutput_.data();
    scanner_->avail_out = static_cast<uInt>(scanOutput_.size());
    int rc = inflate(scanner_, Z_BLOCK);
    if (rc != Z_OK && rc != Z_BUF_ERROR) return 0;
    if (scanner_->data_type & 128) {
      uint64_t bit = (size - scanner_->avail_in) * 8ull - (scanner_->data_type & 7);
      if (scanner_->data_type & 64) {
        end = bit;
        break;
      }
      lastHeader = bit;
    } else if (rc == Z_BUF_ERROR && scanner_->avail_in == 0) {
      return 0;  // ran out of input before the last block ended
    }
  }
  stream[lastHeader >> 3] &= static_cast<uint8_t>(~(1u << (lastHeader & 7)));
  // An empty stored block: three zero header bits, zero padding to the byte
  // boundary, then LEN 0x0000 and NLEN 0xFFFF.
  constexpr size_t kLengthFields = 4;  // LEN and NLEN, 16 bits each
  size_t bytes = static_cast<size_t>((end + 3 + 7) / 8);
  if (stream.size() < bytes + kLengthFields) stream.resize(bytes + kLengthFields);
  for (size_t i = size; i < bytes; ++i) stream[i] = 0;
  stream[end >> 3] &= static_cast<uint8_t>((1u << (end & 7)) - 1);
  if (bytes > (end >> 3) + 1) stream[(end >> 3) + 1] = 0;
  stream[bytes] = 0x00;
  stream[bytes + 1] = 0x00;
  stream[bytes + 2] = 0xFF;
  stream[bytes + 3] = 0xFF;
  return bytes + kLengthFields;
}

bool Compressor::LooksIncompressible(const uint8_t* data, size_t size) {
  // The order-0 entropy of a sample: already-compressed data (PNG, JPEG,
  // archives, media) comes close to 8 bits a byte, text and code well below.
  // It costs a fraction of deflating the sample.
  size_t n = size < kProbeSample ? size : kProbeSample;
  if (n < kProbeMinimum) return false;
  uint32_t counts[256] = {};
  for (size_t i = 0; i < n; ++i) ++counts[data[i]];
  double bits = 0;
  for (uint32_t c : counts) {
    if (c == 0) continue;
    double p = static_cast<double>(c) / static_cast<double>(n);
    bits -= p * std::log2(p);
  }
  return bits >= kIncompressibleBits;
}

}  // namespace zp
