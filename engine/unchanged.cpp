/*
 * Tells whether an existing archive already lists exactly the planned entries. ArchiveHoldsExactly
 * opens it with ZipReader, gets the moment it began to be written, and compares entry counts. It
 * then pairs entries by position and takes the first difference from Difference, or else from
 * ChangedSince. Only when checkData is set does it read every entry's data.
 */
#include "unchanged.h"

#include "entry_header.h"
#include "os.h"
#include "zip_reader.h"
#include "zip_records.h"

namespace zp {
namespace {

// Why `entry` is not what the run would write for `planned`, or empty.
std::string Difference(const ZipEntry& entry, const PlannedEntry& planned) {
  if (entry.name != planned.entryName) return "it holds " + entry.name + " where the run writes " + planned.entryName;
  const std::string& name = planned.entryName;
  // A folder is recorded with size 0, whatever its FileInfo holds.
  uint64_t size = planned.isFolder ? 0 : planned.info.size;
  if (entry.rawSize != size) return name + " has another size";
  int64_t mtime = 0;
  // An entry without an extended timestamp fails here too, so it never counts as unchanged.
  if (!ExtendedMtime(entry.extra, mtime) || mtime != planned.info.mtime) return name + " has another modification time";
  EntryHeader header = HeaderFor(planned, entry.method);
  // Of madeBy only the high byte, the host system, is compared.
  if (entry.externalAttributes != header.externalAttributes || (entry.madeBy >> 8) != (header.madeBy >> 8))
    return name + " has another mode";
  if (entry.flags & zip::kFlagEncrypted) return name + " is encrypted";
  return std::string();
}

// Why the file of `planned` may hold other bytes than the archive although
// its name, size and time agree, or empty: it changed, or may have, after
// the archive began to be written (`writingStarted`).
std::string ChangedSince(const PlannedEntry& planned, int64_t writingStarted) {
  if (planned.isFolder) return std::string();
  int64_t changed = 0;
  std::string error;
  if (!os::LatestChange(planned.sourcePath, changed, error)) return planned.entryName + " cannot be examined: " + error;
  // Not strictly older counts as changed: with writing started at 1000 and a change at 1000, a
  // rewrite in that second could keep size and time.
  if (changed >= writingStarted)
    return planned.entryName + " changed, or may have, after the archive began to be written";
  return std::string();
}

}  // namespace

bool ArchiveHoldsExactly(const std::string& archivePath, const Plan& plan, bool checkData, Reporter& reporter,
                         std::string& difference) {
  FileSource file;
  ZipReader reader;
  std::string error;
  if (!file.Open(archivePath, error) || !reader.Open(file, error)) {
    difference = "the archive cannot be read: " + error;
    return false;
  }
  int64_t writingStarted = 0;
  if (!os::WritingStarted(archivePath, writingStarted, error)) {
    difference = "the archive cannot be examined: " + error;
    return false;
  }
  const std::vector<ZipEntry>& entries = reader.Entries();
  if (entries.size() != plan.entries.size()) {
    difference = "it holds " + std::to_string(entries.size()) + " entries where the run writes " +
                 std::to_string(plan.entries.size());
    return false;
  }
  for (size_t i = 0; i < plan.entries.size(); ++i) {
    // Entries are paired by position, so the same entries in another order differ.
    difference = Difference(entries[i], plan.entries[i]);
    if (difference.empty()) difference = ChangedSince(plan.entries[i], writingStarted);
    if (!difference.empty()) return false;
  }
  for (size_t i = 0; checkData && i < entries.size(); ++i) {
    // Data is read only after all metadata agreed; a failed ReadEntry, including one the
    // reporter's stop ends, gives its error as the difference.
    if (!reader.ReadEntry(i, [&](const uint8_t*, size_t) { return reporter.Tick(); }, error)) {
      difference = error;
      return false;
    }
  }
  return true;
}

}  // namespace zp
