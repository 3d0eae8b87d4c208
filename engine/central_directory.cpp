/*
 * Reads an archive's end records, Zip64 records and central directory from a ByteSource, and
 * checks local headers against their central records. ReadCentralDirectory finds the end record by
 * scanning the file's tail backwards and lets a Zip64 locator replace the 16- and 32-bit figures.
 * It then bounds the directory between its offset and the end records and parses records back to
 * back until exactly the directory's bytes are used. EntriesFitApart sorts entries by local offset
 * and checks that each one's header and data end before the next entry or the directory.
 * ReadLocalHeader reads the fixed part to learn the header's full length, reads the whole header,
 * and hands it to CheckLocalHeader.
 */
#include "central_directory.h"

#include <algorithm>

#include "zip_records.h"

namespace zp {
namespace {

using namespace zip;

// An extra field's block with `id`: its data and length, or false.
bool FindExtra(const uint8_t* extra, size_t length, uint16_t id, const uint8_t*& data, size_t& size) {
  size_t i = 0;
  while (i + kExtraHeaderLength <= length) {
    uint16_t blockId = Get16(extra + i);
    uint16_t blockSize = Get16(extra + i + 2);
    // A block whose declared size runs past the extra field ends the search with false instead of
    // reading beyond it: with length 10 and a block at 0 of size 8, 4 + 8 = 12 bytes are needed,
    // so the result is false.
    if (i + kExtraHeaderLength + blockSize > length) return false;
    if (blockId == id) {
      data = extra + i + kExtraHeaderLength;
      size = blockSize;
      return true;
    }
    i += kExtraHeaderLength + blockSize;
  }
  return false;
}

// Takes the next 64-bit value of a Zip64 extra block for each field that its
// 32-bit record left saturated, in the order the format gives them.
class Zip64Fields {
 public:
  Zip64Fields(const uint8_t* extra, size_t length) { present_ = FindExtra(extra, length, kZip64ExtraId, data_, size_); }
  bool Take(uint64_t& field) {
    // Each Take uses the next 8 bytes, so a 16-byte block serves two saturated fields and a third
    // Take fails.
    if (!present_ || used_ + 8 > size_) return false;
    field = Get64(data_ + used_);
    used_ += 8;
    return true;
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t used_ = 0;
  bool present_ = false;
};

bool ParseCentralRecord(const uint8_t* p, size_t available, CentralEntry& e, size_t& length, std::string& error) {
  if (available < kCentralHeaderLength || Get32(p + central::kSignature) != kCentralHeaderSignature) {
    error = "a central directory record is missing or cut short";
    return false;
  }
  size_t nameLength = Get16(p + central::kNameLength);
  size_t extraLength = Get16(p + central::kExtraLength);
  size_t commentLength = Get16(p + central::kCommentLength);
  // The three lengths are 16-bit, so this sum cannot overflow; it is checked against `available`
  // before any name, extra or comment byte is read.
  length = kCentralHeaderLength + nameLength + extraLength + commentLength;
  if (length > available) {
    error = "a central directory record runs past the directory";
    return false;
  }
  e.name.assign(reinterpret_cast<const char*>(p + kCentralHeaderLength), nameLength);
  e.madeBy = Get16(p + central::kMadeBy);
  e.flags = Get16(p + central::kFlags);
  e.method = Get16(p + central::kMethod);
  // The time half sits at kDosTime and the date half two bytes later; the date becomes the high 16
  // bits.
  e.dosTime = (static_cast<uint32_t>(Get16(p + central::kDosTime + 2)) << 16) | Get16(p + central::kDosTime);
  e.crc = Get32(p + central::kCrc);
  e.externalAttributes = Get32(p + central::kExternalAttributes);
  e.compressedSize = Get32(p + central::kCompressedSize);
  e.rawSize = Get32(p + central::kRawSize);
  e.localOffset = Get32(p + central::kLocalHeaderOffset);
  uint64_t disk = Get16(p + central::kDiskStart);
  const uint8_t* extra = p + kCentralHeaderLength + nameLength;
  Zip64Fields zip64(extra, extraLength);
  // The order here is the order the values appear in a Zip64 block, and only saturated fields take
  // a value. If only the local offset is saturated, it takes the block's first 8 bytes.
  if ((e.rawSize == kSaturated32 && !zip64.Take(e.rawSize)) ||
      (e.compressedSize == kSaturated32 && !zip64.Take(e.compressedSize)) ||
      (e.localOffset == kSaturated32 && !zip64.Take(e.localOffset)) || (disk == kSaturated16 && !zip64.Take(disk))) {
    error = "the record of " + e.name + " lacks its Zip64 sizes";
    return false;
  }
  // The disk start is checked only after any Zip64 value has replaced it, so a saturated disk
  // number that Zip64 resolves to 0 passes.
  if (disk != 0) {
    error = "the entry " + e.name + " lies on another disk of a split archive";
    return false;
  }
  const uint8_t* stamp;
  size_t stampSize;
  // Five bytes hold the flags byte and the 4-byte modification time, which is read as signed
  // 32-bit seconds.
  if (FindExtra(extra, extraLength, kExtendedTimestampId, stamp, stampSize) && stampSize >= 5 &&
      (stamp[0] & kExtendedTimestampHasMtime)) {
    e.mtime = static_cast<int32_t>(Get32(stamp + 1));
    e.hasExactTime = true;
  }
  return true;
}

// Finds the end record: the last signature whose comment ends the file.
bool FindEndRecord(ByteSource& file, uint64_t& at, std::vector<uint8_t>& record, std::string& error) {
  uint64_t size = file.Size();
  if (size < kEndLength) {
    error = "too short for a ZIP archive";
    return false;
  }
  // A comment of up to kMaxCommentLength bytes may follow the end record, so the record can only
  // start within this tail.
  uint64_t tailLength = std::min<uint64_t>(size, kEndLength + kMaxCommentLength);
  std::vector<uint8_t> tail(tailLength);
  if (!file.ReadAt(size - tailLength, tail.data(), tail.size(), error)) return false;
  // Candidates run from the last possible start down to 0. One counts only when its comment length
  // makes it end exactly at the file's end, so a stray signature inside a comment is passed over.
  for (size_t i = tail.size() - kEndLength + 1; i-- > 0;) {
    const uint8_t* p = tail.data() + i;
    if (Get32(p) == kEndSignature && i + kEndLength + Get16(p + end::kCommentLength) == tail.size()) {
      at = size - tailLength + i;
      record.assign(p, p + kEndLength);
      return true;
    }
  }
  error = "no end of central directory record";
  return false;
}

}  // namespace

bool ReadCentralDirectory(ByteSource& file, CentralDirectory& directory, std::string& error) {
  uint64_t endAt = 0;
  std::vector<uint8_t> endRecord;
  if (!FindEndRecord(file, endAt, endRecord, error)) return false;
  const uint8_t* e = endRecord.data();
  uint64_t count = Get16(e + end::kEntries);
  directory.size = Get32(e + end::kDirectorySize);
  directory.offset = Get32(e + end::kDirectoryOffset);
  directory.endRecords = endAt;
  // A nonzero disk number, or an entry count on this disk that differs from the total, marks a
  // split archive, which is refused.
  if (Get16(e + end::kDisk) != 0 || Get16(e + end::kDirectoryDisk) != 0 ||
      Get16(e + end::kEntriesOnDisk) != count) {
    error = "a split archive";
    return false;
  }
  // The Zip64 records, when the locator is there, hold the true figures.
  bool saturated = count == kSaturated16 || directory.size == kSaturated32 || directory.offset == kSaturated32;
  uint8_t locator[kZip64LocatorLength];
  // A locator that cannot be read or lacks its signature counts as no locator.
  bool hasLocator = endAt >= kZip64LocatorLength &&
                    file.ReadAt(endAt - kZip64LocatorLength, locator, sizeof locator, error) &&
                    Get32(locator) == kZip64LocatorSignature;
  if (hasLocator) {
    uint64_t zip64At = Get64(locator + locator::kZip64EndOffset);
    uint8_t record[kZip64EndLength];
    // The Zip64 end record must lie wholly before the locator. The test is written as subtractions
    // so that a huge offset from the file cannot overflow.
    if (zip64At > endAt - kZip64LocatorLength || endAt - kZip64LocatorLength - zip64At < kZip64EndLength ||
        !file.ReadAt(zip64At, record, sizeof record, error) || Get32(record) != kZip64EndSignature) {
      error = "the Zip64 end record is missing";
      return false;
    }
    count = Get64(record + zip64end::kEntries);
    directory.size = Get64(record + zip64end::kDirectorySize);
    directory.offset = Get64(record + zip64end::kDirectoryOffset);
    // From here the directory is bounded by the Zip64 end record rather than the classic one.
    directory.endRecords = zip64At;
  } else if (saturated) {
    error = "the end record points to Zip64 records that are not there";
    return false;
  }
  // The subtraction form keeps offset plus size from overflowing.
  if (directory.offset > directory.endRecords || directory.endRecords - directory.offset < directory.size) {
    error = "the central directory lies outside the archive";
    return false;
  }
  // Each record takes at least kCentralHeaderLength bytes. With a size of 460 and a header length
  // of 46, at most 10 entries fit, which also bounds the reserve below.
  if (count > directory.size / kCentralHeaderLength) {
    error = "the central directory is too short for its entry count";
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(directory.size));
  if (!file.ReadAt(directory.offset, bytes.data(), bytes.size(), error)) return false;
  directory.entries.clear();
  directory.entries.reserve(static_cast<size_t>(count));
  size_t at = 0;
  for (uint64_t i = 0; i < count; ++i) {
    CentralEntry entry;
    size_t length = 0;
    if (!ParseCentralRecord(bytes.data() + at, bytes.size() - at, entry, length, error)) return false;
    at += length;
    directory.entries.push_back(std::move(entry));
  }
  // Records are parsed only up to the stated count; any bytes left after them fail the read.
  if (at != bytes.size()) {
    error = "the central directory holds bytes that belong to no record";
    return false;
  }
  return true;
}

bool EntriesFitApart(const CentralDirectory& directory, std::string& error) {
  std::vector<const CentralEntry*> byOffset;
  byOffset.reserve(directory.entries.size());
  for (const CentralEntry& e : directory.entries) byOffset.push_back(&e);
  // Pointers are sorted, so the directory's own entry order is left as it was.
  std::sort(byOffset.begin(), byOffset.end(),
            [](const CentralEntry* a, const CentralEntry* b) { return a->localOffset < b->localOffset; });
  for (size_t i = 0; i < byOffset.size(); ++i) {
    const CentralEntry& e = *byOffset[i];
    // The entry with the highest offset must end before the directory starts.
    uint64_t limit = i + 1 < byOffset.size() ? byOffset[i + 1]->localOffset : directory.offset;
    // The local header holds at least its fixed part and the name.
    uint64_t least = kLocalHeaderLength + e.name.size();
    // Three steps, each without overflow: the offset lies within the limit, there is room for the
    // fixed header and name, and what is left holds the compressed data.
    if (e.localOffset > limit || limit - e.localOffset < least || limit - e.localOffset - least < e.compressedSize) {
      error = "the entry " + e.name + " overlaps another entry or the central directory";
      return false;
    }
  }
  return true;
}

bool CheckLocalHeader(const uint8_t* p, size_t available, const CentralEntry& entry, uint64_t& headerLength,
                      std::string& error) {
  auto fail = [&](const char* what) {
    error = "the local header of " + entry.name + " " + what;
    return false;
  };
  if (available < kLocalHeaderLength || Get32(p + local::kSignature) != kLocalHeaderSignature) return fail("is missing");
  size_t nameLength = Get16(p + local::kNameLength);
  size_t extraLength = Get16(p + local::kExtraLength);
  headerLength = kLocalHeaderLength + nameLength + extraLength;
  if (headerLength > available) return fail("is cut short");
  uint32_t dosTime = (static_cast<uint32_t>(Get16(p + local::kDosTime + 2)) << 16) | Get16(p + local::kDosTime);
  const char* name = reinterpret_cast<const char*>(p + kLocalHeaderLength);
  // Comparing with nameLength also rejects names that differ only in length.
  if (entry.name.compare(0, std::string::npos, name, nameLength) != 0 || Get16(p + local::kMethod) != entry.method ||
      Get16(p + local::kFlags) != entry.flags || dosTime != entry.dosTime)
    return fail("does not match its central directory record");
  // With a data descriptor the CRC and sizes follow the data instead.
  if (entry.flags & kFlagDataDescriptor) return true;
  uint64_t compressed = Get32(p + local::kCompressedSize);
  uint64_t raw = Get32(p + local::kRawSize);
  // Unlike the central record, a local Zip64 block holds both sizes whenever either is saturated.
  if (raw == kSaturated32 || compressed == kSaturated32) {
    // A local Zip64 block holds both sizes, raw size first.
    Zip64Fields zip64(p + kLocalHeaderLength + nameLength, extraLength);
    if (!zip64.Take(raw) || !zip64.Take(compressed)) return fail("lacks its Zip64 sizes");
  }
  if (Get32(p + local::kCrc) != entry.crc || compressed != entry.compressedSize || raw != entry.rawSize)
    return fail("gives another CRC or size than its central directory record");
  return true;
}

bool ReadLocalHeader(ByteSource& file, const CentralEntry& entry, uint64_t& headerLength, std::string& error) {
  uint8_t fixed[kLocalHeaderLength];
  // The offset must lie within the file and leave room for the fixed part; any read error is
  // replaced by this plainer message.
  if (entry.localOffset > file.Size() || file.Size() - entry.localOffset < kLocalHeaderLength ||
      !file.ReadAt(entry.localOffset, fixed, sizeof fixed, error)) {
    error = "the local header of " + entry.name + " lies outside the archive";
    return false;
  }
  size_t length = kLocalHeaderLength + Get16(fixed + local::kNameLength) + Get16(fixed + local::kExtraLength);
  std::vector<uint8_t> header(length);
  // The second read covers the name and extra field as well, up to two 16-bit lengths beyond the
  // fixed part.
  if (file.Size() - entry.localOffset < length || !file.ReadAt(entry.localOffset, header.data(), length, error)) {
    error = "the local header of " + entry.name + " is cut short";
    return false;
  }
  return CheckLocalHeader(header.data(), header.size(), entry, headerLength, error);
}

}  // namespace zp
