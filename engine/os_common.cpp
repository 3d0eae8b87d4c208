// The parts of the OS layer that are the same on every system: the names of
// temporary files, and the seam through which tests make calls fail.
#include <algorithm>
#include <atomic>
#include <string>
#include <cctype>
#include <cstdio>

#include "os.h"

namespace zp::os {
namespace {

constexpr const char* kTemporarySuffix = ".tmp";
constexpr size_t kTagDigits = 8;

// The seam pointer is owned by the caller and must outlive its installation.
std::atomic<const Seam*> g_seam{nullptr};

// Compares the last four bytes case-insensitively, so "A.ZIP" matches.
bool EndsWithZip(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".zip";
}

}  // namespace

std::string TemporaryName(const std::string& archiveName, uint32_t tag) {
  char digits[kTagDigits + 1];
  // Zero-padded lowercase hex: tag 0x1f gives "0000001f". The buffer holds eight digits and the
  // NUL.
  std::snprintf(digits, sizeof digits, "%08x", tag);
  return "." + archiveName + "." + digits + kTemporarySuffix;
}

bool IsTemporaryName(const std::string& name, const std::string& archiveName) {
  // "." + base + "." + eight hex digits + ".tmp"
  const size_t suffix = std::char_traits<char>::length(kTemporarySuffix);
  // The shortest match is 15 bytes: a dot, a one-byte base, a dot, eight digits and ".tmp".
  if (name.size() < 1 + 1 + 1 + kTagDigits + suffix || name[0] != '.') return false;
  if (name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) return false;
  // For ".a.zip.0000001f.tmp" (19 bytes), tagStart is 19 - 4 - 8 = 7, name[6] is '.', and the base
  // is substr(1, 5), which is "a.zip".
  size_t tagStart = name.size() - suffix - kTagDigits;
  for (size_t i = tagStart; i < tagStart + kTagDigits; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  if (name[tagStart - 1] != '.') return false;
  std::string base = name.substr(1, tagStart - 2);
  // A base naming any ".zip" archive matches too, not only `archiveName`.
  return !base.empty() && (base == archiveName || EndsWithZip(base));
}

ListStatus EndListing(std::vector<std::string>& names, const std::string& cutShortReason, std::string& error) {
  // A cut-short listing returns no names at all, so callers never work from a partial list.
  if (!cutShortReason.empty()) {
    names.clear();
    error = cutShortReason;
    return ListStatus::kFailed;
  }
  // std::string ordering compares bytes as unsigned values, independent of locale.
  std::sort(names.begin(), names.end());
  return ListStatus::kListed;
}

void SetSeam(const Seam* seam) { g_seam.store(seam); }

int InjectedFailure(Call call, const std::string& path) {
  // A relaxed load is enough because the seam may only change while no run is going.
  const Seam* seam = g_seam.load(std::memory_order_relaxed);
  if (seam == nullptr || !seam->fail) return 0;
  return seam->fail(call, path);
}

int64_t InjectedRead(const std::string& path, uint64_t offset, void* buffer, size_t size) {
  const Seam* seam = g_seam.load(std::memory_order_relaxed);
  if (seam == nullptr || !seam->read) return -1;
  return seam->read(path, offset, buffer, size);
}

}  // namespace zp::os
