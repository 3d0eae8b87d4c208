#include "unchanged.h"

#include "entry_header.h"
#include "zip_reader.h"

namespace zp {
namespace {

constexpr uint16_t kExtendedTimestampId = 0x5455;
constexpr uint8_t kExtendedTimestampHasMtime = 0x01;
constexpr uint16_t kFlagEncrypted = 1u << 0;

// The modification time of an extended timestamp block in `extra`, if any.
bool ExtendedMtime(const std::vector<uint8_t>& extra, int64_t& mtime) {
  size_t i = 0;
  while (i + 4 <= extra.size()) {
    uint16_t id = static_cast<uint16_t>(extra[i] | (extra[i + 1] << 8));
    size_t size = static_cast<size_t>(extra[i + 2] | (extra[i + 3] << 8));
    if (i + 4 + size > extra.size()) return false;
    if (id == kExtendedTimestampId && size >= 5 && (extra[i + 4] & kExtendedTimestampHasMtime)) {
      uint32_t t = 0;
      for (int k = 0; k < 4; ++k) t |= static_cast<uint32_t>(extra[i + 5 + k]) << (8 * k);
      mtime = static_cast<int32_t>(t);
      return true;
    }
    i += 4 + size;
  }
  return false;
}

// Why `entry` is not what the run would write for `planned`, or empty.
std::string Difference(const ZipEntry& entry, const PlannedEntry& planned) {
  if (entry.name != planned.entryName) return "it holds " + entry.name + " where the run writes " + planned.entryName;
  const std::string& name = planned.entryName;
  uint64_t size = planned.isFolder ? 0 : planned.info.size;
  if (entry.rawSize != size) return name + " has another size";
  int64_t mtime = 0;
  if (!ExtendedMtime(entry.extra, mtime) || mtime != planned.info.mtime) return name + " has another modification time";
  EntryHeader header = HeaderFor(planned, entry.method);
  if (entry.externalAttributes != header.externalAttributes || (entry.madeBy >> 8) != (header.madeBy >> 8))
    return name + " has another mode";
  if (entry.flags & kFlagEncrypted) return name + " is encrypted";
  return std::string();
}

}  // namespace

bool ArchiveHoldsExactly(const std::string& archivePath, const Plan& plan, std::string& difference) {
  FileSource file;
  ZipReader reader;
  std::string error;
  if (!file.Open(archivePath, error) || !reader.Open(file, error)) {
    difference = "the archive cannot be read: " + error;
    return false;
  }
  const std::vector<ZipEntry>& entries = reader.Entries();
  if (entries.size() != plan.entries.size()) {
    difference = "it holds " + std::to_string(entries.size()) + " entries where the run writes " +
                 std::to_string(plan.entries.size());
    return false;
  }
  for (size_t i = 0; i < plan.entries.size(); ++i) {
    difference = Difference(entries[i], plan.entries[i]);
    if (!difference.empty()) return false;
  }
  return true;
}

}  // namespace zp
