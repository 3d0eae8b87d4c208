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
  void resize(size_t n) {
    if (n > capacity_) {
      size_t grown = n + n / 8;
      std::unique_ptr<uint8_t[]> bigger(new uint8_t[grown]);
      if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
      bytes_ = std::move(bigger);
      capacity_ = grown;
    }
    size_ = n;
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace zp
