/*
 * Reads back each encrypted entry of a written archive and checks it end to end: the password
 * verifier, the data once decrypted and, when deflated, inflated, the stored authentication code,
 * the plain size and the CRC of the plain bytes. Entries are paired with what was written by
 * position. The work runs in 1 MiB steps with a reporter tick before each, so a stop can cut a
 * check short.
 */
#include "aes_verify.h"

#include <zlib.h>

#include <algorithm>

#include "aes_entry.h"
#include "byte_buffer.h"
#include "zip32.h"

namespace zp {
namespace {

constexpr size_t kStep = 1u << 20;

// One entry: false with `reason` when it fails.
bool CheckEntry(ByteSource& file, const ZipEntry& e, const WrittenEntry& w, const std::string& password,
                const AesKeyCache* keys, Reporter& reporter, std::string& reason) {
  // Anything smaller than the salt, the verifier and the code together leaves no room for data.
  if (e.compressedSize < kAesOverhead) return reason = "it is too short for an encrypted entry", false;
  uint8_t start[kAesSaltSize + kAesVerifierSize];
  std::string readError;
  // The first 18 bytes of the entry's data are the salt and the verifier.
  if (!file.ReadAt(e.dataOffset, start, sizeof start, readError))
    return reason = "it cannot be read back: " + readError, false;
  bool verifierMatches = false;
  auto cipher = AesEntryCipher::ForReading(password, start, start + kAesSaltSize, verifierMatches, reason, keys);
  if (!cipher) return false;
  if (!verifierMatches) return reason = "its password verifier does not match", false;

  const bool deflated = w.aesMethod == kMethodDeflated;
  z_stream z{};
  // Negative window bits select raw deflate, with no zlib header, as zip entries hold it.
  if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK) return reason = "no memory to inflate it", false;
  // Calls inflateEnd on every return once inflateInit2 has succeeded.
  struct End {
    z_stream* z;
    bool on;
    ~End() {
      if (on) inflateEnd(z);
    }
  } end{&z, deflated};
  ByteBuffer in;
  in.resize(kStep);
  ByteBuffer out;
  out.resize(kStep);
  uLong crc = crc32(0, nullptr, 0);
  uint64_t produced = 0;
  int rc = Z_OK;
  const uint64_t first = e.dataOffset + sizeof start;
  // The encrypted bytes lie between the 18-byte header and the 10-byte code at the end.
  const uint64_t last = e.dataOffset + e.compressedSize - kAesCodeSize;
  for (uint64_t at = first; at < last; at += kStep) {
    // Returning true here leaves `reason` empty; VerifyEncryptedEntries checks Stopped right
    // after.
    if (!reporter.Tick()) return true;  // the caller sees the stop
    size_t n = static_cast<size_t>(std::min<uint64_t>(kStep, last - at));
    if (!file.ReadAt(at, in.data(), n, readError)) return reason = "it cannot be read back: " + readError, false;
    if (!cipher->Decrypt(in.data(), n)) return reason = "it cannot be decrypted", false;
    if (!deflated) {
      crc = crc32(crc, in.data(), static_cast<uInt>(n));
      produced += n;
      continue;
    }
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(n);
    // Loops while input remains, so output larger than one buffer is drained over several inflate
    // calls.
    while (z.avail_in > 0 && rc != Z_STREAM_END) {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(kStep);
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) return reason = "its decrypted data does not inflate", false;
      size_t got = kStep - z.avail_out;
      crc = crc32(crc, out.data(), static_cast<uInt>(got));
      produced += got;
    }
    // The deflate stream has to end exactly where the data ends; any bytes past its end fail the
    // entry.
    if (rc == Z_STREAM_END && (z.avail_in > 0 || at + n < last))
      return reason = "its deflate stream ends before its data does", false;
  }
  if (deflated && rc != Z_STREAM_END) return reason = "its deflate stream is cut short", false;
  uint8_t stored[kAesCodeSize];
  uint8_t computed[kAesCodeSize];
  if (!file.ReadAt(last, stored, sizeof stored, readError)) return reason = "it cannot be read back: " + readError, false;
  if (!cipher->Code(computed)) return reason = "its authentication code cannot be computed", false;
  // Compared before the size and the CRC, so altered ciphertext is reported by its code.
  if (!std::equal(std::begin(stored), std::end(stored), std::begin(computed)))
    return reason = "its authentication code does not match", false;
  if (produced != e.rawSize) return reason = "it does not decrypt to " + std::to_string(e.rawSize) + " bytes", false;
  // Checked against the CRC of the plain bytes recorded when writing, since under AE-2 the entry's
  // own CRC field is 0.
  if (static_cast<uint32_t>(crc) != w.plainCrc) return reason = "its data does not match its CRC", false;
  return true;
}

}  // namespace

int VerifyEncryptedEntries(ByteSource& file, const std::vector<ZipEntry>& entries,
                           const std::vector<WrittenEntry>& written, const std::string& password, Reporter& reporter,
                           std::string& error, const AesKeyCache* keys) {
  // Pairs by index up to the shorter list; only entries written with method 99 are read back.
  for (size_t i = 0; i < written.size() && i < entries.size(); ++i) {
    if (written[i].method != kMethodAes) continue;
    std::string reason;
    bool ok = CheckEntry(file, entries[i], written[i], password, keys, reporter, reason);
    // A stop wins over the entry's result, so a check cut short is not reported as a failure.
    if (reporter.Stopped()) return ZP_ERR_CANCELLED;
    if (!ok) {
      error = "entry " + written[i].name + ": " + reason;
      return ZP_ERR_WRITE;
    }
  }
  return ZP_OK;
}

}  // namespace zp
