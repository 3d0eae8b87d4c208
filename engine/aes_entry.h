// WinZip's AES encryption of one entry (AE-2, AES-256), the format that
// 7-Zip, PeaZip, WinRAR, Ark and bsdtar read:
//
//   entry data = salt (16 bytes) | password verifier (2) | encrypted data | authentication code (10)
//
// PBKDF2-HMAC-SHA1 with 1000 iterations turns the password and the entry's
// random salt into 66 bytes: the AES key (32), the HMAC key (32) and the
// verifier (2).  The data (the entry's stored or deflated bytes) is
// encrypted with AES in counter mode whose 16-byte counter is little-endian
// and starts at 1; the authentication code is the first 10 bytes of
// HMAC-SHA1 over the encrypted data.  The entry's method is 99 and its
// extra field 0x9901 names the real method; AE-2 stores a CRC of 0, so the
// code alone guards the data.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crypto.h"

namespace zp {

constexpr uint16_t kMethodAes = 99;
constexpr uint16_t kAesExtraId = 0x9901;
constexpr size_t kAesSaltSize = 16;
constexpr size_t kAesVerifierSize = 2;
constexpr size_t kAesCodeSize = 10;
// What an encrypted entry adds to its data.
constexpr size_t kAesOverhead = kAesSaltSize + kAesVerifierSize + kAesCodeSize;

// The 0x9901 extra field block for an entry whose real method is `method`.
std::vector<uint8_t> AesExtraField(uint16_t method);
// The real method an 0x9901 block of `extra` names; false when the field
// holds no AE-2 AES-256 block.
bool AesMethodOf(const std::vector<uint8_t>& extra, uint16_t& method);

// The keys derived for each salt of a run, so that the check of the written
// archive need not derive them a second time (derivation is the costly part
// of an encrypted entry: 1000 rounds of PBKDF2 for every entry).  The keys
// are a function of the password and the salt alone, and the check looks
// them up by the salt it reads from the file.  Wiped when it goes.
class AesKeyCache {
 public:
  static constexpr size_t kKeysSize = 66;  // AES key, HMAC key, verifier
  ~AesKeyCache();
  void Put(const uint8_t* salt, const uint8_t* keys);
  bool Get(const uint8_t* salt, uint8_t* keys) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;  // salt, keys; sorted by salt once read
  mutable bool sorted_ = true;
};

// An entry's random salt and the keys derived from it and the password.
struct AesEntryKeys {
  std::array<uint8_t, kAesSaltSize> salt{};
  std::array<uint8_t, AesKeyCache::kKeysSize> keys{};
  bool ok = false;
  std::string error;  // why not, when !ok
  ~AesEntryKeys();
};
// A fresh salt and its keys: the costly part of encrypting an entry, which
// can run on any thread ahead of the writer.
void DeriveWritingKeys(const std::string& password, AesEntryKeys& out);

// AES-CTR with WinZip's counter, and the HMAC over the encrypted bytes.
class AesEntryCipher {
 public:
  // Encrypting with keys derived ahead (they go into `cache` as well).
  static std::unique_ptr<AesEntryCipher> FromKeys(const AesEntryKeys& keys, AesKeyCache* cache, std::string& error);
  // Encrypting: a fresh random salt.  False (Ok() false) when the system's
  // random source or library fails.
  static std::unique_ptr<AesEntryCipher> ForWriting(const std::string& password, std::string& error,
                                                    AesKeyCache* cache = nullptr);
  // Decrypting with the salt read from the entry; `verifierMatches` tells
  // whether the password's verifier is the one stored.
  static std::unique_ptr<AesEntryCipher> ForReading(const std::string& password, const uint8_t* salt,
                                                    const uint8_t* verifier, bool& verifierMatches,
                                                    std::string& error, const AesKeyCache* cache = nullptr);
  ~AesEntryCipher();

  // Salt and verifier: what the entry's data starts with.
  std::vector<uint8_t> Header() const;
  // Encrypts in place, and counts the result into the code.
  bool Encrypt(uint8_t* data, size_t size);
  // Counts `data` (encrypted) into the code, then decrypts it in place.
  bool Decrypt(uint8_t* data, size_t size);
  // The authentication code of everything encrypted or decrypted.
  bool Code(uint8_t out[kAesCodeSize]);

 private:
  AesEntryCipher() = default;
  bool Init(const std::string& password, std::string& error, AesKeyCache* put, const AesKeyCache* get);
  bool TakeKeys(const uint8_t* keys, std::string& error);
  bool Apply(uint8_t* data, size_t size);

  std::array<uint8_t, kAesSaltSize> salt_{};
  std::array<uint8_t, kAesVerifierSize> verifier_{};
  std::unique_ptr<crypto::Aes256Blocks> aes_;
  std::unique_ptr<crypto::HmacSha1> hmac_;
  uint64_t counter_ = 0;                   // the last counter block made
  std::array<uint8_t, 16> keystream_{};    // of the current counter block
  size_t used_ = 16;                       // bytes of keystream_ already used
  std::vector<uint8_t> blocks_;            // counter blocks, then their keystream
};

}  // namespace zp
