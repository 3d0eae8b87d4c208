/*
 * Builds the ordered slot list for a new archive from the plan and, when there is one, an older
 * archive. With no older archive, each planned entry becomes a slot in plan order. Otherwise the
 * plan is indexed by entry name and the older entries are walked in their own order: a newer
 * planned file takes an older entry's slot, and any other older entry is kept as a copy. With
 * update, planned entries that no older entry named follow at the end; `changes` counts the
 * planned slots.
 */
#include "merge.h"

#include <map>
#include <string>

namespace zp {
namespace {

// True when the file is newer than the archive's entry.
bool IsNewer(const PlannedEntry& file, const OldArchive::Entry& entry) {
  // An exact time is compared as it is; otherwise the file's time is first put into DOS form so
  // that both sides compare at the same precision.
  if (entry.hasExactTime) return file.info.mtime > entry.mtime;
  return ZipWriter::DosTime(file.info.mtime) > entry.header.dosTime;
}

}  // namespace

MergedEntries MergeWithOld(const ArchiveRequest& request, const Plan& plan, const OldArchive* old) {
  MergedEntries merged;
  if (old == nullptr) {
    for (size_t i = 0; i < plan.entries.size(); ++i) merged.slots.push_back(ArchiveSlot{false, i, false});
    merged.changes = plan.entries.size();
    return merged;
  }
  std::map<std::string, size_t> planned;
  // For duplicate entry names, emplace keeps the first index, so later duplicates are never marked
  // used.
  for (size_t i = 0; i < plan.entries.size(); ++i) planned.emplace(plan.entries[i].entryName, i);
  std::vector<bool> used(plan.entries.size(), false);
  for (size_t k = 0; k < old->Entries().size(); ++k) {
    const OldArchive::Entry& entry = old->Entries()[k];
    auto it = planned.find(entry.name);
    if (it != planned.end()) {
      used[it->second] = true;
      const PlannedEntry& file = plan.entries[it->second];
      // Folders are never replaced. A matched file that is not newer keeps the older copy but
      // still counts as used, so update does not add it again.
      if (!file.isFolder && IsNewer(file, entry)) {
        merged.slots.push_back(ArchiveSlot{false, it->second, true});
        ++merged.changes;
        continue;
      }
    }
    merged.slots.push_back(ArchiveSlot{true, k, false});
  }
  // Freshen stops here: planned files that the older archive does not hold are left out.
  if (request.update) {
    for (size_t i = 0; i < plan.entries.size(); ++i) {
      if (used[i]) continue;
      merged.slots.push_back(ArchiveSlot{false, i, false});
      ++merged.changes;
    }
  }
  return merged;
}

}  // namespace zp
