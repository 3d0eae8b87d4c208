/*
 * Reads an existing archive through a FileSource and ZipReader and builds one Entry per zip entry,
 * each holding the header it would be written again with. Open must succeed before CopyEntry or
 * CheckEntries is called. Both stream an entry through reader_.ReadEntry with a callback:
 * CopyEntry passes each chunk to the writer, and CheckEntries only ticks the reporter. A failed
 * read is then classed as a writer failure, a cancel or a damaged archive.
 */
#include "old_archive.h"

#include <vector>

#include "os.h"
#include "zip32.h"

namespace zp {
namespace {

// The DOS fields are year since 1980 in bits 25 to 31, month in bits 21 to 24, day in bits 16 to
// 20, hour, minute, and seconds halved in bits 0 to 4; a seconds field of 29 gives 58. The result
// is read as local wall-clock time.
int64_t FromDosTime(uint32_t dos) {
  os::LocalTime t{};
  t.year = static_cast<int>((dos >> 25) & 0x7F) + 1980;
  t.month = static_cast<int>((dos >> 21) & 0x0F);
  t.day = static_cast<int>((dos >> 16) & 0x1F);
  t.hour = static_cast<int>((dos >> 11) & 0x1F);
  t.minute = static_cast<int>((dos >> 5) & 0x3F);
  t.second = static_cast<int>((dos & 0x1F) * 2);
  return os::FromLocalTime(t);
}

}  // namespace

bool OldArchive::Open(const std::string& path, std::string& error) {
  if (!source_.Open(path, error)) return false;
  if (!reader_.Open(source_, error)) return false;
  entries_.clear();
  entries_.reserve(reader_.Entries().size());
  for (const ZipEntry& z : reader_.Entries()) {
    Entry e;
    e.name = z.name;
    e.rawSize = z.rawSize;
    e.compressedSize = z.compressedSize;
    e.crc = z.crc;
    e.hasExactTime = ExtendedMtime(z.extra, e.mtime);
    if (!e.hasExactTime) e.mtime = FromDosTime(z.dosTime);
    e.header.name = z.name;
    e.header.method = z.method;
    e.header.dosTime = z.dosTime;
    e.header.mtime = e.hasExactTime ? e.mtime : -1;
    e.header.externalAttributes = z.externalAttributes;
    e.header.madeBy = z.madeBy;
    // The zip64 flag comes from this entry's sizes, not from how the older archive stored it.
    e.header.zip64 = e.rawSize >= kZip64Limit || e.compressedSize >= kZip64Limit;
    entries_.push_back(std::move(e));
  }
  return true;
}

int OldArchive::CopyEntry(size_t index, ZipWriter& writer, Reporter& reporter, std::string& error) {
  const Entry& e = entries_[index];
  if (!writer.BeginEntry(e.header)) {
    error = writer.Error();
    return ZP_ERR_WRITE;
  }
  bool writeFailed = false;
  bool copied = reader_.ReadEntry(
      index,
      [&](const uint8_t* data, size_t size) {
        // Returning false ends ReadEntry early, and writeFailed records that the writer, not the
        // data, was the cause.
        if (!writer.WriteData(data, size)) {
          writeFailed = true;
          return false;
        }
        return reporter.Tick();
      },
      error);
  if (!copied) {
    if (writeFailed) {
      error = writer.Error();
      return ZP_ERR_WRITE;
    }
    // The writer's failure is checked first; a stopped reporter means a cancel, and anything else
    // means the entry is damaged.
    if (reporter.Stopped()) return ZP_ERR_CANCELLED;
    return ZP_ERR_ARCHIVE;
  }
  // The stored size and CRC are passed on because the data was copied still compressed.
  if (!writer.EndEntry(e.rawSize, e.crc)) {
    error = writer.Error();
    return ZP_ERR_WRITE;
  }
  return ZP_OK;
}

int OldArchive::CheckEntries(Reporter& reporter, std::string& error) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!reader_.ReadEntry(i, [&](const uint8_t*, size_t) { return reporter.Tick(); }, error))
      return reporter.Stopped() ? ZP_ERR_CANCELLED : ZP_ERR_ARCHIVE;
  }
  return ZP_OK;
}

}  // namespace zp
