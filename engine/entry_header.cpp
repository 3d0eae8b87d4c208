#include "entry_header.h"

#include "pipeline.h"

namespace zp {
namespace {

// Host system in the high byte of "version made by".
constexpr uint16_t kHostUnix = 3 << 8;
constexpr uint16_t kHostDos = 0 << 8;
constexpr uint16_t kVersionDefault = 20;
constexpr uint16_t kVersionZip64 = 45;

}  // namespace

EntryHeader HeaderFor(const PlannedEntry& entry, uint16_t method) {
  EntryHeader h;
  h.name = entry.entryName;
  h.method = method;
  h.dosTime = ZipWriter::DosTime(entry.info.mtime);
  h.mtime = entry.info.mtime;
  // Decided from the most the entry may write, not from the file's size: the
  // framing of incompressible stretches can carry a file just under 4 GiB
  // past it.
  h.zip64 = !entry.isFolder && MaxEntryBytes(entry.info.size) >= kZip64Limit;
  uint16_t version = h.zip64 ? kVersionZip64 : kVersionDefault;
  if (entry.info.unixMode != 0) {
    h.madeBy = kHostUnix | version;
    // The mode in the high half, the DOS attributes in the low byte.
    h.externalAttributes = (entry.info.unixMode << 16) | (entry.info.dosAttributes & os::kDosArchivedAttributes);
  } else {
    h.madeBy = kHostDos | version;
    h.externalAttributes = entry.info.dosAttributes;
  }
  return h;
}

}  // namespace zp
