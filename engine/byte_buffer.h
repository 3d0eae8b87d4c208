// A growable byte buffer that, unlike std::vector, does not zero what it
// allocates: compression buffers are written before they are read, and
// clearing megabytes per piece would cost as much as copying them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace zp {

class ByteBuffer {
 public:
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  uint8_t& operator[](size_t i) { return bytes_[i]; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }
  uint8_t* begin() { return data(); }

  // Sets the size; bytes kept are unchanged, new bytes are undefined.
  void resize(size_t n) { Grow(n, true); }
  // Sets the size where the old bytes are not needed: all bytes are
  // undefined, and a larger buffer is not filled with a copy of the old one.
  void resize_for_overwrite(size_t n) { Grow(n, false); }

 private:
  void Grow(size_t n, bool keep) {
    if (n > capacity_) {
      size_t grown = n + n / 8;
      std::unique_ptr<uint8_t[]> bigger(new uint8_t[grown]);
      if (keep && size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
      bytes_ = std::move(bigger);
      capacity_ = grown;
    }
    size_ = n;
  }

  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace zp
