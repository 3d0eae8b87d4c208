// What goes into a new archive, in order.  Without an older archive that is
// every planned entry in plan order; update and freshen merge the plan with
// the older archive's entries.
#pragma once

#include <cstddef>
#include <vector>

#include "old_archive.h"
#include "plan.h"
#include "request.h"

namespace zp {

// One entry of the new archive: an entry of the older archive copied as it
// is, or a planned entry made from its file.
struct ArchiveSlot {
  bool copyOld = false;
  size_t index = 0;       // into the older archive's entries, or the plan's
  bool replaces = false;  // a planned entry that takes an older entry's place
};

struct MergedEntries {
  std::vector<ArchiveSlot> slots;  // in archive order
  size_t changes = 0;              // planned entries among them, new or newer
};

// Older entries keep their places, newer files replace them there, and
// (update only) files the older archive does not hold follow at the end.
// `old` is null when there is no older archive to merge with.
MergedEntries MergeWithOld(const ArchiveRequest& request, const Plan& plan, const OldArchive* old);

}  // namespace zp
