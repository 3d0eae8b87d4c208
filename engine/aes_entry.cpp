/*
 * Builds and reads the 0x9901 extra field and encrypts or decrypts one entry's data with AES in
 * counter mode plus an HMAC over the ciphertext. A cipher gets its 66 bytes of keys from PBKDF2,
 * from keys derived ahead, or from an AesKeyCache filled while writing so the later check skips
 * the derivation; TakeKeys splits them into the AES key, the HMAC key and the verifier. Encrypt
 * and Decrypt then take the data in chunks of any size, and Code closes the HMAC once all of it
 * has passed.
 */
#include "aes_entry.h"

#include <algorithm>
#include <cstring>

namespace zp {
namespace {

constexpr unsigned kIterations = 1000;
constexpr size_t kKeySize = 32;
constexpr uint16_t kVendorVersionAe2 = 2;
constexpr uint8_t kStrengthAes256 = 3;
constexpr uint16_t kExtraDataSize = 7;  // version, "AE", strength, method
constexpr size_t kBatchBlocks = 4096;   // 64 KiB of keystream a call

}  // namespace

// Eleven bytes: the id and the data size, each little-endian, then the seven data bytes.
std::vector<uint8_t> AesExtraField(uint16_t method) {
  return {static_cast<uint8_t>(kAesExtraId), static_cast<uint8_t>(kAesExtraId >> 8),
          static_cast<uint8_t>(kExtraDataSize), 0,
          static_cast<uint8_t>(kVendorVersionAe2), static_cast<uint8_t>(kVendorVersionAe2 >> 8),
          'A', 'E', kStrengthAes256,
          static_cast<uint8_t>(method), static_cast<uint8_t>(method >> 8)};
}

bool AesMethodOf(const std::vector<uint8_t>& extra, uint16_t& method) {
  size_t at = 0;
  // Walks the id, size and data blocks in order; a block running past the end, or a first 0x9901
  // block that is malformed, gives false without looking further.
  while (at + 4 <= extra.size()) {
    uint16_t id = static_cast<uint16_t>(extra[at] | extra[at + 1] << 8);
    size_t size = static_cast<size_t>(extra[at + 2] | extra[at + 3] << 8);
    if (at + 4 + size > extra.size()) return false;
    const uint8_t* d = extra.data() + at + 4;
    if (id == kAesExtraId) {
      if (size != kExtraDataSize || (d[0] | d[1] << 8) != kVendorVersionAe2 || d[2] != 'A' || d[3] != 'E' ||
          d[4] != kStrengthAes256)
        return false;
      // The real method is the last two data bytes, little-endian.
      method = static_cast<uint16_t>(d[5] | d[6] << 8);
      return true;
    }
    at += 4 + size;
  }
  return false;
}

AesEntryCipher::~AesEntryCipher() {
  // After Apply, blocks_ still holds the last batch of keystream, so it is wiped along with the
  // current block.
  crypto::Wipe(keystream_.data(), keystream_.size());
  if (!blocks_.empty()) crypto::Wipe(blocks_.data(), blocks_.size());
}

AesKeyCache::~AesKeyCache() {
  for (auto& [salt, keys] : entries_) crypto::Wipe(keys.data(), keys.size());
}

// Any Put marks the list unsorted; the next Get sorts it once.
void AesKeyCache::Put(const uint8_t* salt, const uint8_t* keys) {
  entries_.emplace_back(std::string(reinterpret_cast<const char*>(salt), kAesSaltSize),
                        std::string(reinterpret_cast<const char*>(keys), kKeysSize));
  sorted_ = false;
}

bool AesKeyCache::Get(const uint8_t* salt, uint8_t* keys) const {
  // Read only after the writing is done, from one thread at a time.
  if (!sorted_) {
    auto& entries = const_cast<std::vector<std::pair<std::string, std::string>>&>(entries_);
    std::sort(entries.begin(), entries.end());
    sorted_ = true;
  }
  const std::string key(reinterpret_cast<const char*>(salt), kAesSaltSize);
  // Pairing the salt with an empty string finds the first entry with that salt, because an empty
  // second member compares lowest.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(key, std::string()));
  if (it == entries_.end() || it->first != key) return false;
  std::memcpy(keys, it->second.data(), kKeysSize);
  return true;
}

bool AesEntryCipher::Init(const std::string& password, std::string& error, AesKeyCache* put,
                          const AesKeyCache* get) {
  uint8_t keys[2 * kKeySize + kAesVerifierSize];
  static_assert(sizeof keys == AesKeyCache::kKeysSize);
  // Keys found in the cache skip the 1000 rounds; otherwise PBKDF2 derives them.
  if (!(get != nullptr && get->Get(salt_.data(), keys)) &&
      !crypto::Pbkdf2Sha1(password, salt_.data(), salt_.size(), kIterations, keys, sizeof keys)) {
    error = "the key could not be derived from the password";
    return false;
  }
  // A cache given to put into receives the keys whether they were found or derived.
  if (put != nullptr) put->Put(salt_.data(), keys);
  bool taken = TakeKeys(keys, error);
  // The stack copy is wiped whatever TakeKeys returns.
  crypto::Wipe(keys, sizeof keys);
  return taken;
}

bool AesEntryCipher::TakeKeys(const uint8_t* keys, std::string& error) {
  // The keys are laid out as the AES key (bytes 0 to 31), the HMAC key (32 to 63) and the verifier
  // (64 and 65).
  aes_ = std::make_unique<crypto::Aes256Blocks>(keys);
  hmac_ = std::make_unique<crypto::HmacSha1>(keys + kKeySize, kKeySize);
  std::memcpy(verifier_.data(), keys + 2 * kKeySize, kAesVerifierSize);
  if (!aes_->Ok() || !hmac_->Ok()) {
    error = "the cryptographic library cannot encrypt";
    return false;
  }
  return true;
}

AesEntryKeys::~AesEntryKeys() { crypto::Wipe(keys.data(), keys.size()); }

void DeriveWritingKeys(const std::string& password, AesEntryKeys& out) {
  // Cleared first, so a struct whose salt or derivation fails is never left marked ok.
  out.ok = false;
  if (!crypto::RandomBytes(out.salt.data(), out.salt.size())) {
    out.error = "the system's random source failed";
    return;
  }
  if (!crypto::Pbkdf2Sha1(password, out.salt.data(), out.salt.size(), kIterations, out.keys.data(), out.keys.size())) {
    out.error = "the key could not be derived from the password";
    return;
  }
  out.ok = true;
}

std::unique_ptr<AesEntryCipher> AesEntryCipher::FromKeys(const AesEntryKeys& keys, AesKeyCache* cache,
                                                         std::string& error) {
  if (!keys.ok) {
    error = keys.error;
    return nullptr;
  }
  std::unique_ptr<AesEntryCipher> cipher(new AesEntryCipher);
  // The salt has to be set here, because Header writes it ahead of the data.
  cipher->salt_ = keys.salt;
  if (cache != nullptr) cache->Put(keys.salt.data(), keys.keys.data());
  if (!cipher->TakeKeys(keys.keys.data(), error)) return nullptr;
  return cipher;
}

std::unique_ptr<AesEntryCipher> AesEntryCipher::ForWriting(const std::string& password, std::string& error,
                                                           AesKeyCache* cache) {
  std::unique_ptr<AesEntryCipher> cipher(new AesEntryCipher);
  if (!crypto::RandomBytes(cipher->salt_.data(), cipher->salt_.size())) {
    error = "the system's random source failed";
    return nullptr;
  }
  // Init reads no cache for a fresh salt; it only puts the derived keys into `cache`.
  if (!cipher->Init(password, error, cache, nullptr)) return nullptr;
  return cipher;
}

std::unique_ptr<AesEntryCipher> AesEntryCipher::ForReading(const std::string& password, const uint8_t* salt,
                                                           const uint8_t* verifier, bool& verifierMatches,
                                                           std::string& error, const AesKeyCache* cache) {
  std::unique_ptr<AesEntryCipher> cipher(new AesEntryCipher);
  std::memcpy(cipher->salt_.data(), salt, kAesSaltSize);
  if (!cipher->Init(password, error, nullptr, cache)) return nullptr;
  // A mismatch still returns the cipher; the caller decides what to do with verifierMatches.
  verifierMatches = std::memcmp(cipher->verifier_.data(), verifier, kAesVerifierSize) == 0;
  return cipher;
}

std::vector<uint8_t> AesEntryCipher::Header() const {
  // Eighteen bytes: the salt, then the verifier.
  std::vector<uint8_t> header(salt_.begin(), salt_.end());
  header.insert(header.end(), verifier_.begin(), verifier_.end());
  return header;
}

bool AesEntryCipher::Apply(uint8_t* data, size_t size) {
  size_t done = 0;
  // The rest of a counter block begun by the call before.
  while (done < size && used_ < 16) data[done++] ^= keystream_[used_++];
  while (done < size) {
    // Whole counter blocks in batches: the library encrypts them, the
    // keystream is XORed in.
    size_t blocks = std::min(kBatchBlocks, (size - done + 15) / 16);
    blocks_.resize(blocks * 16);
    for (size_t b = 0; b < blocks; ++b) {
      uint64_t counter = ++counter_;
      uint8_t* block = blocks_.data() + b * 16;
      // The counter fills the first 8 bytes little-endian; the upper 8 stay zero.
      for (int i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>(counter >> (8 * i));
      std::memset(block + 8, 0, 8);
    }
    if (!aes_->Encrypt(blocks_.data(), blocks_.data(), blocks)) return false;
    size_t n = std::min(size - done, blocks * 16);
    for (size_t i = 0; i < n; ++i) data[done + i] ^= blocks_[i];
    done += n;
    if (n % 16 != 0) {
      // Part of the last block is left for the next call.
      std::memcpy(keystream_.data(), blocks_.data() + (n / 16) * 16, 16);
      used_ = n % 16;
    }
  }
  return true;
}

// Encrypt authenticates after encrypting and Decrypt before decrypting, so the HMAC always covers
// the ciphertext.
bool AesEntryCipher::Encrypt(uint8_t* data, size_t size) { return Apply(data, size) && hmac_->Update(data, size); }

bool AesEntryCipher::Decrypt(uint8_t* data, size_t size) { return hmac_->Update(data, size) && Apply(data, size); }

bool AesEntryCipher::Code(uint8_t out[kAesCodeSize]) {
  // HMAC-SHA1 yields the full digest; the entry keeps its first 10 bytes.
  uint8_t full[crypto::HmacSha1::kSize];
  if (!hmac_->Final(full)) return false;
  std::memcpy(out, full, kAesCodeSize);
  return true;
}

}  // namespace zp
