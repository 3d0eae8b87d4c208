/*
 * Implements the crypto.h interface over OpenSSL's libcrypto. Each class builds its OpenSSL
 * objects in a local State and moves it into state_ only after every setup call succeeds, so after
 * any failure Ok() is false and Encrypt, Update and Final return false; the State destructors free
 * whichever parts were created.
 */
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "crypto.h"

namespace zp::crypto {

// RAND_bytes takes an int length and returns 1 only on success.
bool RandomBytes(uint8_t* out, size_t size) { return RAND_bytes(out, static_cast<int>(size)) == 1; }

bool Pbkdf2Sha1(const std::string& password, const uint8_t* salt, size_t saltSize, unsigned iterations, uint8_t* out,
                size_t outSize) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(saltSize),
                           static_cast<int>(iterations), EVP_sha1(), static_cast<int>(outSize), out) == 1;
}

void Wipe(void* data, size_t size) { OPENSSL_cleanse(data, size); }

struct Aes256Blocks::State {
  EVP_CIPHER_CTX* ctx = nullptr;
  ~State() { EVP_CIPHER_CTX_free(ctx); }
};

Aes256Blocks::Aes256Blocks(const uint8_t key[32]) {
  auto state = std::make_unique<State>();
  state->ctx = EVP_CIPHER_CTX_new();
  // Padding is turned off so EncryptUpdate emits exactly the input length with nothing held back;
  // ECB takes no IV.
  if (state->ctx == nullptr || EVP_EncryptInit_ex(state->ctx, EVP_aes_256_ecb(), nullptr, key, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(state->ctx, 0) != 1)
    return;
  state_ = std::move(state);
}

Aes256Blocks::~Aes256Blocks() = default;

bool Aes256Blocks::Encrypt(const uint8_t* in, uint8_t* out, size_t blocks) {
  // Success also needs every byte written: 3 blocks must give exactly 48.
  int written = 0;
  return state_ && EVP_EncryptUpdate(state_->ctx, out, &written, in, static_cast<int>(blocks * 16)) == 1 &&
         static_cast<size_t>(written) == blocks * 16;
}

struct HmacSha1::State {
  EVP_MAC* mac = nullptr;
  EVP_MAC_CTX* ctx = nullptr;
  ~State() {
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
  }
};

HmacSha1::HmacSha1(const uint8_t* key, size_t keySize) {
  auto state = std::make_unique<State>();
  state->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (state->mac == nullptr) return;
  state->ctx = EVP_MAC_CTX_new(state->mac);
  // A writable array, since the parameter takes a non-const char*; length 0 lets OpenSSL measure
  // the string.
  char digest[] = "SHA1";
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
  if (state->ctx == nullptr || EVP_MAC_init(state->ctx, key, keySize, params) != 1) return;
  state_ = std::move(state);
}

HmacSha1::~HmacSha1() = default;

bool HmacSha1::Update(const uint8_t* data, size_t size) {
  // A zero-length update skips the library call and counts as success.
  return state_ && (size == 0 || EVP_MAC_update(state_->ctx, data, size) == 1);
}

bool HmacSha1::Final(uint8_t out[kSize]) {
  size_t length = 0;
  // The tag must be exactly 20 bytes long.
  return state_ && EVP_MAC_final(state_->ctx, out, &length, kSize) == 1 && length == kSize;
}

}  // namespace zp::crypto
