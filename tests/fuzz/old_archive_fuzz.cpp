// Fuzz target: the reader of older archives, which update and freshen copy
// from, given any bytes.  It must refuse what it cannot account for and
// never crash, hang or read out of bounds; what it accepts must hold only
// safe, distinct names and entries whose data it checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "message_text.h"
#include "zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zp::MemorySource source(data, size);
  zp::ZipReader reader;
  std::string error;
  if (!reader.Open(source, error)) {
    // The reason reaches a message line: it must make one.
    std::string line = zp::MessageLine("error: cannot update x.zip: " + error);
    if (line.size() > zp::kMaxMessageBytes || line.find('\n') != line.size() - 1) std::abort();
    return 0;
  }
  std::unordered_set<std::string> names;
  for (size_t i = 0; i < reader.Entries().size(); ++i) {
    const zp::ZipEntry& e = reader.Entries()[i];
    std::string why;
    if (!zp::IsSafeEntryName(e.name, why) || !names.insert(e.name).second) std::abort();
    if (e.dataOffset > size || e.compressedSize > size - e.dataOffset) std::abort();
    uint64_t handed = 0;
    bool read = reader.ReadEntry(
        i,
        [&](const uint8_t*, size_t n) {
          handed += n;
          return true;
        },
        error);
    if (read && handed != e.compressedSize) std::abort();
  }
  return 0;
}
