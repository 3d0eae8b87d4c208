// Why a writer of our own and not zlib's minizip, which wrote the container
// before: minizip, even in raw mode, copies every byte of entry data one at
// a time through a 64 KiB buffer and computes a CRC-32 over it that it then
// throws away for the one the caller gives.  On stored media that was a third
// of the writer thread's time (perf, 1 GiB of random bytes), and the writer
// thread is what a stored run waits for.  This writer hands each piece to the
// sink as it is and lays out every record as the minizip-based writer did, so
// that archives keep their bytes, including where that writer corrected
// minizip:
//
//   - an entry opened with Zip64 fields gets both sizes in its local Zip64
//     field and saturated 32-bit sizes, whatever its sizes turn out to be
//     (minizip filled the field only when the raw size reached 4 GiB);
//   - the Zip64 end records are written when the archive holds 65,535
//     entries or more, not only when the directory starts beyond 4 GiB
//     (minizip capped the count at 65,535, which 7-Zip rejects).
//
// One difference is new: for an entry whose central record needs Zip64
// fields, minizip set "version made by" to 45 with host 0 (MS-DOS), so
// readers took the Unix mode in its attributes for DOS attributes; the host
// is kept here.
#include "zip_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>

#include "aes_entry.h"
#include "os.h"
#include "pathrules.h"
#include "zip_records.h"

namespace zp {
namespace {

// Little-endian field writers.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}
uint32_t Clamp32(uint64_t v) { return v >= kZip64Limit ? zip::kSaturated32 : static_cast<uint32_t>(v); }

constexpr uint16_t kVersionDefault = 20;  // deflate, folders
constexpr uint16_t kVersionZip64 = 45;
constexpr uint16_t kVersionAes = 51;  // WinZip's AES encryption
constexpr uint16_t kZip64LocalDataSize = 16;      // raw and compressed size
constexpr size_t kZip64LocalBlock = 4 + kZip64LocalDataSize;
constexpr uint64_t kMaxPlainEntries = 0xFFFF;     // from here the count needs Zip64

// Extended timestamp extra field: flags (modification time present) and
// the time as 32-bit seconds since 1970.
std::vector<uint8_t> ExtendedTimestamp(int64_t mtime) {
  std::vector<uint8_t> extra;
  if (mtime < 0 || mtime > 0x7FFFFFFF) return extra;  // not representable: leave it out
  Put16(extra, zip::kExtendedTimestampId);
  Put16(extra, zip::kExtendedTimestampDataSize);
  extra.push_back(zip::kExtendedTimestampHasMtime);
  Put32(extra, static_cast<uint32_t>(mtime));
  return extra;
}

bool IsPlainAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The UTF-8 flag tells readers to decode the name as UTF-8; a name that is
// not strictly valid UTF-8 (an overlong form, an encoded surrogate, a code
// point past U+10FFFF, a cut-short sequence) makes strict readers refuse the
// whole archive, so such a name is stored as its exact bytes without the flag.
// An encrypted entry also carries the encrypted flag.
uint16_t FlagsFor(const EntryHeader& h) {
  uint16_t flags = (!IsPlainAscii(h.name) && pathrules::IsValidUtf8(h.name)) ? zip::kFlagUtf8 : 0;
  return h.aes ? static_cast<uint16_t>(flags | zip::kFlagEncrypted) : flags;
}

uint16_t MethodFor(const EntryHeader& h) { return h.aes ? kMethodAes : h.method; }

// The same "version needed" in both records: readers compare them.
uint16_t VersionNeeded(const EntryHeader& h, bool zip64) {
  if (h.aes) return kVersionAes;
  return zip64 ? kVersionZip64 : kVersionDefault;
}

// The extra field both headers carry besides Zip64: the extended timestamp
// and, for an encrypted entry, the AES field.
std::vector<uint8_t> CommonExtra(const EntryHeader& h) {
  std::vector<uint8_t> extra = ExtendedTimestamp(h.mtime);
  if (h.aes) {
    std::vector<uint8_t> aes = AesExtraField(h.method);
    extra.insert(extra.end(), aes.begin(), aes.end());
  }
  return extra;
}
}  // namespace

bool ZipWriter::Fail(const std::string& what) {
  std::string reason = sink_.Error();
  error_ = reason.empty() ? what : what + ": " + reason;
  return false;
}

bool ZipWriter::WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes, const char* what) {
  uint64_t end = sink_.Tell();
  if (!sink_.Seek(offset) || !sink_.Write(bytes.data(), bytes.size()) || !sink_.Seek(end)) return Fail(what);
  return true;
}

bool ZipWriter::Open() {
  if (sink_.Tell() != 0) return Fail("cannot start the archive");
  return true;
}

bool ZipWriter::BeginEntry(const EntryHeader& h) {
  std::vector<uint8_t> extra = CommonExtra(h);
  size_t extraLength = extra.size() + (h.zip64 ? kZip64LocalBlock : 0);
  if (h.name.size() > 0xFFFF || extraLength > 0xFFFF) return Fail("cannot write the entry header: the name is too long");
  entry_ = OpenEntry{h, sink_.Tell(), 0, 0, false};
  // An entry has a Zip64 field in its local header (sizes reserved) or in its
  // central record (sizes or offset past 4 GiB); the offset is known now and
  // sizes past 4 GiB need the reserved field, so both records can say from
  // the start that the entry needs Zip64 to be extracted.
  entry_.needsZip64 = h.zip64 || entry_.offset >= kZip64Limit;
  WrittenEntry written;
  written.name = h.name;
  written.method = MethodFor(h);
  written.offset = entry_.offset;
  written.aesMethod = h.aes ? h.method : uint16_t{0};
  written_.entries.push_back(std::move(written));
  // Local file header.  CRC and sizes are filled in by EndEntry; an entry
  // that may reach 4 GiB gets saturated sizes and a Zip64 block for them.
  std::vector<uint8_t> header;
  header.reserve(zip::kLocalHeaderLength + h.name.size() + extraLength);
  Put32(header, zip::kLocalHeaderSignature);
  Put16(header, VersionNeeded(h, entry_.needsZip64));  // version needed to extract
  Put16(header, FlagsFor(h));
  Put16(header, MethodFor(h));
  Put32(header, h.dosTime);                                    // time, then date
  Put32(header, 0);                                            // CRC-32
  Put32(header, h.zip64 ? zip::kSaturated32 : 0);              // compressed size
  Put32(header, h.zip64 ? zip::kSaturated32 : 0);              // raw size
  Put16(header, static_cast<uint16_t>(h.name.size()));
  Put16(header, static_cast<uint16_t>(extraLength));
  PutBytes(header, h.name.data(), h.name.size());
  PutBytes(header, extra.data(), extra.size());
  if (h.zip64) {
    entry_.zip64Extra = entry_.offset + header.size();
    Put16(header, zip::kZip64ExtraId);
    Put16(header, kZip64LocalDataSize);
    Put64(header, 0);  // raw size
    Put64(header, 0);  // compressed size
  }
  if (!sink_.Write(header.data(), header.size())) return Fail("cannot write the entry header");
  written_.entries.back().header = std::move(header);
  inEntry_ = true;
  return true;
}

bool ZipWriter::WritePiece(const uint8_t* data, size_t size, uint64_t rawSize, uint32_t crc, uint32_t packedCrc) {
  WrittenEntry& w = written_.entries.back();
  w.pieces.push_back(WrittenPiece{size, rawSize, crc, packedCrc});
  w.dataCrc = w.compressedSize == 0 ? packedCrc
                                    : static_cast<uint32_t>(crc32_combine(w.dataCrc, packedCrc, static_cast<z_off_t>(size)));
  return Append(data, size);
}

bool ZipWriter::WriteData(const uint8_t* data, size_t size) {
  WrittenEntry& w = written_.entries.back();
  // libdeflate_crc32 starts over (returns 0) for a null buffer, which an
  // empty piece may have: nothing written leaves the CRC as it is.
  if (size > 0) w.dataCrc = static_cast<uint32_t>(libdeflate_crc32(w.dataCrc, data, size));
  return Append(data, size);
}

bool ZipWriter::Append(const uint8_t* data, size_t size) {
  written_.entries.back().compressedSize += size;
  entry_.compressedSize += size;
  if (size > 0 && !sink_.Write(data, size)) return Fail("cannot write entry data");
  return true;
}

void ZipWriter::AddCentralRecord(uint64_t rawSize, uint32_t crc) {
  const EntryHeader& h = entry_.header;
  uint64_t compressed = entry_.compressedSize;
  bool rawBig = rawSize >= kZip64Limit;
  bool compressedBig = compressed >= kZip64Limit;
  bool offsetBig = entry_.offset >= kZip64Limit;
  bool zip64 = rawBig || compressedBig || offsetBig;
  std::vector<uint8_t> extra = CommonExtra(h);
  uint16_t zip64Data = static_cast<uint16_t>(8 * (rawBig + compressedBig + offsetBig));
  std::vector<uint8_t>& r = central_;
  written_.entries.back().centralOffset = r.size();
  Put32(r, zip::kCentralHeaderSignature);
  // The same "version needed" as the local header: readers compare them.
  const bool needsZip64 = zip64 || entry_.needsZip64;
  Put16(r, needsZip64 ? static_cast<uint16_t>((h.madeBy & 0xFF00) | kVersionZip64) : h.madeBy);
  Put16(r, VersionNeeded(h, needsZip64));  // version needed to extract
  Put16(r, FlagsFor(h));
  Put16(r, MethodFor(h));
  Put32(r, h.dosTime);
  Put32(r, crc);
  Put32(r, Clamp32(compressed));
  Put32(r, Clamp32(rawSize));
  Put16(r, static_cast<uint16_t>(h.name.size()));
  Put16(r, static_cast<uint16_t>(extra.size() + (zip64 ? 4 + zip64Data : 0)));
  Put16(r, 0);                            // comment length
  Put16(r, 0);                            // disk where the entry starts
  Put16(r, 0);                            // internal attributes
  Put32(r, h.externalAttributes);
  Put32(r, Clamp32(entry_.offset));
  PutBytes(r, h.name.data(), h.name.size());
  PutBytes(r, extra.data(), extra.size());
  if (zip64) {
    Put16(r, zip::kZip64ExtraId);
    Put16(r, zip64Data);
    if (rawBig) Put64(r, rawSize);
    if (compressedBig) Put64(r, compressed);
    if (offsetBig) Put64(r, entry_.offset);
  }
}

bool ZipWriter::EndEntry(uint64_t rawSize, uint32_t crc) {
  inEntry_ = false;
  // AE-2 stores no CRC: the authentication code guards the data.
  const uint32_t plainCrc = crc;
  if (entry_.header.aes) crc = 0;
  written_.entries.back().plainCrc = plainCrc;
  uint64_t compressed = entry_.compressedSize;
  bool reserved = entry_.zip64Extra != 0;
  // A local header written without Zip64 fields cannot hold these sizes.
  if (!reserved && (rawSize >= kZip64Limit || compressed >= kZip64Limit)) {
    error_ = "an entry reached 4 GiB without room for Zip64 sizes in its header";
    return false;
  }
  // The local header's CRC and sizes.  An entry opened with Zip64 fields
  // always gets both sizes there, its 32-bit sizes saturated: readers compare
  // the local header with the directory.
  std::vector<uint8_t> fields;
  Put32(fields, crc);
  Put32(fields, reserved ? zip::kSaturated32 : static_cast<uint32_t>(compressed));
  Put32(fields, reserved ? zip::kSaturated32 : static_cast<uint32_t>(rawSize));
  WrittenEntry& w = written_.entries.back();
  if (!WriteAt(entry_.offset + zip::local::kCrc, fields, "cannot finish the entry")) return false;
  std::memcpy(w.header.data() + zip::local::kCrc, fields.data(), fields.size());
  if (reserved) {
    std::vector<uint8_t> sizes;
    Put64(sizes, rawSize);
    Put64(sizes, compressed);
    uint64_t at = entry_.zip64Extra + zip::kExtraHeaderLength;
    if (!WriteAt(at, sizes, "cannot finish the entry")) return false;
    std::memcpy(w.header.data() + (at - entry_.offset), sizes.data(), sizes.size());
  }
  AddCentralRecord(rawSize, crc);
  w.rawSize = rawSize;
  w.crc = crc;
  ++entries_;
  return true;
}

bool ZipWriter::Close() {
  uint64_t directoryStart = sink_.Tell();
  if (!central_.empty() && !sink_.Write(central_.data(), central_.size()))
    return Fail("cannot write the central directory");
  uint64_t directorySize = central_.size();
  written_.directoryOffset = directoryStart;
  written_.directoryRecords = directorySize;
  written_.directory = std::move(central_);
  central_.clear();
  std::vector<uint8_t> end;
  if (directoryStart >= kZip64Limit || entries_ >= kMaxPlainEntries) {
    uint64_t zip64End = sink_.Tell();
    // Zip64 end of central directory record.
    Put32(end, zip::kZip64EndSignature);
    Put64(end, zip::kZip64EndFixedSize);
    Put16(end, kVersionZip64);     // version made by
    Put16(end, kVersionZip64);     // version needed
    Put32(end, 0);                 // number of this disk
    Put32(end, 0);                 // disk where the central directory starts
    Put64(end, entries_);          // entries on this disk
    Put64(end, entries_);          // entries in all
    Put64(end, directorySize);
    Put64(end, directoryStart);
    // Zip64 end of central directory locator.
    Put32(end, zip::kZip64LocatorSignature);
    Put32(end, 0);                 // disk of the Zip64 end record
    Put64(end, zip64End);
    Put32(end, 1);                 // number of disks
  }
  // End of central directory record; saturated counts and offsets defer to
  // the Zip64 record.
  uint16_t count = entries_ >= kMaxPlainEntries ? zip::kSaturated16 : static_cast<uint16_t>(entries_);
  Put32(end, zip::kEndSignature);
  Put16(end, 0);                   // number of this disk
  Put16(end, 0);                   // disk where the central directory starts
  Put16(end, count);               // entries on this disk
  Put16(end, count);               // entries in all
  Put32(end, Clamp32(directorySize));
  Put32(end, Clamp32(directoryStart));
  Put16(end, 0);                   // comment length
  if (!sink_.Write(end.data(), end.size())) return Fail("cannot write the end records");
  written_.directory.insert(written_.directory.end(), end.begin(), end.end());
  return true;
}

uint32_t ZipWriter::DosTime(int64_t mtime) {
  os::LocalTime t = os::ToLocalTime(mtime);
  if (t.year < 1980) return (1u << 21) | (1u << 16);  // 1980-01-01 00:00
  if (t.year > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  return (static_cast<uint32_t>(t.year - 1980) << 25) | (static_cast<uint32_t>(t.month) << 21) |
         (static_cast<uint32_t>(t.day) << 16) | (static_cast<uint32_t>(t.hour) << 11) |
         (static_cast<uint32_t>(t.minute) << 5) | static_cast<uint32_t>(t.second / 2);
}

}  // namespace zp
