// The cryptography the engine's AES encryption uses, from the system's
// maintained library: OpenSSL's libcrypto (crypto_openssl.cpp) or Windows
// CNG (crypto_windows.cpp).  Nothing here is written by hand but the CTR
// counter blocks that WinZip's format asks for (aes_entry.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zp::crypto {

// Fills `out` with bytes from the system's random source; false when it
// cannot.
bool RandomBytes(uint8_t* out, size_t size);

// PBKDF2 with HMAC-SHA1.
bool Pbkdf2Sha1(const std::string& password, const uint8_t* salt, size_t saltSize, unsigned iterations, uint8_t* out,
                size_t outSize);

// Overwrites memory so that a secret does not linger; never optimised away.
void Wipe(void* data, size_t size);

// AES-256 on whole 16-byte blocks (ECB: each block on its own).
class Aes256Blocks {
 public:
  explicit Aes256Blocks(const uint8_t key[32]);
  ~Aes256Blocks();
  Aes256Blocks(const Aes256Blocks&) = delete;
  Aes256Blocks& operator=(const Aes256Blocks&) = delete;
  bool Ok() const { return state_ != nullptr; }
  // Encrypts `blocks` blocks of `in` into `out`.
  bool Encrypt(const uint8_t* in, uint8_t* out, size_t blocks);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class HmacSha1 {
 public:
  static constexpr size_t kSize = 20;
  HmacSha1(const uint8_t* key, size_t keySize);
  ~HmacSha1();
  HmacSha1(const HmacSha1&) = delete;
  HmacSha1& operator=(const HmacSha1&) = delete;
  bool Ok() const { return state_ != nullptr; }
  bool Update(const uint8_t* data, size_t size);
  bool Final(uint8_t out[kSize]);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A text that is wiped when it goes: the password of a run.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) {}
  SecretText(const SecretText& other) : text_(other.text_) {}
  SecretText& operator=(const SecretText& other) {
    if (this != &other) {
      Clear();
      text_ = other.text_;
    }
    return *this;
  }
  ~SecretText() { Clear(); }
  void Clear() {
    if (!text_.empty()) Wipe(text_.data(), text_.size());
    text_.clear();
  }
  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }

 private:
  std::string text_;
};

}  // namespace zp::crypto
