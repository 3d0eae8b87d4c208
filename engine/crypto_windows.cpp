// Windows CNG (bcrypt): the system's own maintained cryptography.
#include <windows.h>
#include <bcrypt.h>

#include "crypto.h"

namespace zp::crypto {
namespace {

// NTSTATUS success and informational codes are non-negative; warnings and errors are negative.
bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

bool RandomBytes(uint8_t* out, size_t size) {
  // A null algorithm handle with BCRYPT_USE_SYSTEM_PREFERRED_RNG draws from the system generator
  // without opening a provider.
  return Succeeded(BCryptGenRandom(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool Pbkdf2Sha1(const std::string& password, const uint8_t* salt, size_t saltSize, unsigned iterations, uint8_t* out,
                size_t outSize) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  // The HMAC flag makes this SHA-1 provider keyed, which BCryptDeriveKeyPBKDF2 needs as its
  // pseudo-random function.
  if (!Succeeded(BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA1_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG)))
    return false;
  // The casts only satisfy CNG's non-const parameters. The password's bytes go in without a
  // terminator. The provider is closed whether or not this succeeds.
  bool ok = Succeeded(BCryptDeriveKeyPBKDF2(
      alg, reinterpret_cast<PUCHAR>(const_cast<char*>(password.data())), static_cast<ULONG>(password.size()),
      const_cast<PUCHAR>(salt), static_cast<ULONG>(saltSize), iterations, out, static_cast<ULONG>(outSize), 0));
  BCryptCloseAlgorithmProvider(alg, 0);
  return ok;
}

void Wipe(void* data, size_t size) { SecureZeroMemory(data, size); }

struct Aes256Blocks::State {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_KEY_HANDLE key = nullptr;
  // The key is destroyed before the provider it was made from.
  ~State() {
    if (key != nullptr) BCryptDestroyKey(key);
    if (alg != nullptr) BCryptCloseAlgorithmProvider(alg, 0);
  }
};

Aes256Blocks::Aes256Blocks(const uint8_t key[32]) {
  auto state = std::make_unique<State>();
  if (!Succeeded(BCryptOpenAlgorithmProvider(&state->alg, BCRYPT_AES_ALGORITHM, nullptr, 0))) return;
  // The chaining mode is set on the provider before the key is generated, so the key uses ECB;
  // sizeof mode includes the closing wide NUL.
  wchar_t mode[] = BCRYPT_CHAIN_MODE_ECB;
  if (!Succeeded(BCryptSetProperty(state->alg, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode), sizeof mode, 0)))
    return;
  // A 32-byte secret selects AES-256; a null key-object buffer lets CNG allocate it.
  if (!Succeeded(BCryptGenerateSymmetricKey(state->alg, &state->key, nullptr, 0, const_cast<PUCHAR>(key), 32, 0)))
    return;
  state_ = std::move(state);
}

Aes256Blocks::~Aes256Blocks() = default;

bool Aes256Blocks::Encrypt(const uint8_t* in, uint8_t* out, size_t blocks) {
  ULONG written = 0;
  ULONG size = static_cast<ULONG>(blocks * 16);
  // No IV and flags 0 mean no padding: the input must be whole blocks, and output must equal its
  // size.
  return state_ && Succeeded(BCryptEncrypt(state_->key, const_cast<PUCHAR>(in), size, nullptr, nullptr, 0, out, size,
                                           &written, 0)) &&
         written == size;
}

struct HmacSha1::State {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  ~State() {
    if (hash != nullptr) BCryptDestroyHash(hash);
    if (alg != nullptr) BCryptCloseAlgorithmProvider(alg, 0);
  }
};

HmacSha1::HmacSha1(const uint8_t* key, size_t keySize) {
  auto state = std::make_unique<State>();
  if (!Succeeded(BCryptOpenAlgorithmProvider(&state->alg, BCRYPT_SHA1_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG)))
    return;
  // The key becomes the HMAC secret of the hash object.
  if (!Succeeded(BCryptCreateHash(state->alg, &state->hash, nullptr, 0, const_cast<PUCHAR>(key),
                                  static_cast<ULONG>(keySize), 0)))
    return;
  state_ = std::move(state);
}

HmacSha1::~HmacSha1() = default;

bool HmacSha1::Update(const uint8_t* data, size_t size) {
  return state_ && (size == 0 || Succeeded(BCryptHashData(state_->hash, const_cast<PUCHAR>(data),
                                                          static_cast<ULONG>(size), 0)));
}

bool HmacSha1::Final(uint8_t out[kSize]) {
  return state_ && Succeeded(BCryptFinishHash(state_->hash, out, kSize, 0));
}

}  // namespace zp::crypto
