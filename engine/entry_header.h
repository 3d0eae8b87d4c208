// The header a planned entry is written with: name, times, host system and
// the mode or attributes.
#pragma once

#include <cstdint>

#include "plan.h"
#include "zip_writer.h"

namespace zp {

EntryHeader HeaderFor(const PlannedEntry& entry, uint16_t method);

}  // namespace zp
