// A growable byte buffer that, unlike std::vector, does not zero what it
// allocates: compression buffers are written before they are read, and
// clearing megabytes per piece would cost as much as copying them.
//
// Large buffers (a piece of a file, a compressed chunk) are mapped from the
// system on their own and given back when freed.  From the heap, glibc keeps
// freed megabytes for later (it raises its mapping threshold after the first
// large free): on 2,000 photos that was 45 MiB of memory the process held
// and no longer used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace zp {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer() { Free(); }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ByteBuffer(ByteBuffer&& other) noexcept { Take(other); }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  friend void swap(ByteBuffer& a, ByteBuffer& b) noexcept {
    std::swap(a.bytes_, b.bytes_);
    std::swap(a.size_, b.size_);
    std::swap(a.capacity_, b.capacity_);
  }

  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }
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
  // From this size a buffer is mapped on its own.
  static constexpr size_t kMappedFrom = 256u << 10;

  void Grow(size_t n, bool keep) {
    if (n > capacity_) {
      size_t grown = n + n / 8;
      uint8_t* bigger = Allocate(grown);
      if (keep && size_ > 0) std::memcpy(bigger, bytes_, size_);
      Free();
      bytes_ = bigger;
      capacity_ = grown;
    }
    size_ = n;
  }
  static uint8_t* Allocate(size_t n) {
#ifndef _WIN32
    if (n >= kMappedFrom) {
      void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      return static_cast<uint8_t*>(p);
    }
#endif
    return new uint8_t[n];
  }
  void Free() {
    if (bytes_ == nullptr) return;
#ifndef _WIN32
    if (capacity_ >= kMappedFrom) {
      munmap(bytes_, capacity_);
    } else {
      delete[] bytes_;
    }
#else
    delete[] bytes_;
#endif
    bytes_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }
  void Take(ByteBuffer& other) {
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }

  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace zp
