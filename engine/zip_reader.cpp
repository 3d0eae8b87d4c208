/*
 * Validates a ZIP archive read through a ByteSource and streams each entry's stored bytes while
 * checking them. Open runs three stages in order: ReadEndRecords finds the end record (and any
 * Zip64 records) and sets directoryStart_, directoryEnd_, count_ and countIsMinimum_.
 * ReadDirectory then walks that span into entries_, and CheckLocalHeaders compares each entry with
 * its local header and sets its dataOffset. ReadEntry depends on all three having succeeded. It
 * hands each compressed piece to a callback and recomputes size and CRC, inflating deflated
 * entries with zlib.
 */
#include "zip_reader.h"

#include "aes_entry.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "entry_name.h"
#include "zip_records.h"
#include "zip_writer.h"

namespace zp {
namespace {

// The largest comment the end record's 16-bit length field can describe; it bounds how far back
// the end record can lie.
constexpr size_t kMaxComment = 0xFFFF;

// How much of the directory is read at once, and of an entry's data.
constexpr size_t kDirectoryWindow = 256u << 10;
// Both are 262,144 bytes; ReadEntry sizes its input and inflate output buffers from kDataPiece.
constexpr size_t kDataPiece = 256u << 10;

// ZIP fields are little-endian: bytes 0x34 0x12 give 0x1234.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// The low 32 bits come first in the file.
uint64_t Get64(const uint8_t* p) { return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }

// The directory, read front to back through a window of the source.
class DirectoryCursor {
 public:
  // The cursor covers [start, end); ReadEndRecords only lets ReadDirectory run when start is not
  // above end, so Left cannot wrap.
  DirectoryCursor(ByteSource& source, uint64_t start, uint64_t end) : source_(source), pos_(start), end_(end) {}
  uint64_t Position() const { return pos_; }
  uint64_t Left() const { return end_ - pos_; }
  // The next `n` bytes, or null when fewer are left or they cannot be read.
  const uint8_t* Take(size_t n, std::string& error) {
    // A null return with `error` left empty means too few bytes remain; a null return with `error`
    // set means the source failed. Callers tell the two apart this way.
    if (n > Left()) return nullptr;
    // The window is refilled from pos_ when the requested bytes are not all inside it. Refilling
    // overwrites window_, so a pointer from an earlier Take is valid only until the next refill.
    if (pos_ < windowStart_ || pos_ + n > windowStart_ + window_.size()) {
      // It reads at least n bytes and usually a full window, but never past end_. With 1,000 bytes
      // left and n = 46 it reads 1,000; with 1 MiB left and n = 70,000 it reads 262,144.
      size_t size = static_cast<size_t>(std::min<uint64_t>(Left(), std::max(n, kDirectoryWindow)));
      window_.resize(size);
      if (!source_.ReadAt(pos_, window_.data(), size, error)) return nullptr;
      windowStart_ = pos_;
    }
    const uint8_t* p = window_.data() + (pos_ - windowStart_);
    pos_ += n;
    return p;
  }

 private:
  ByteSource& source_;
  uint64_t pos_;
  uint64_t end_;
  std::vector<uint8_t> window_;
  uint64_t windowStart_ = 0;
};

// Takes the values a saturated field defers to from the Zip64 extra field,
// in the order the format gives them.
bool ReadZip64Extra(const std::vector<uint8_t>& extra, bool wantRaw, bool wantPacked, bool wantOffset, bool wantDisk,
                    ZipEntry& e, uint32_t& disk) {
  // It walks the extra field as blocks of a 2-byte id, a 2-byte size and data, and stops at the
  // first Zip64 block. Only the requested values are present there, packed in order. With
  // wantPacked and wantOffset alone, 16 bytes are needed: packed from bytes 0–7, offset from 8–15.
  size_t i = 0;
  while (i + 4 <= extra.size()) {
    uint16_t id = Get16(&extra[i]);
    size_t size = Get16(&extra[i + 2]);
    // A block that runs past the field's end makes the whole field unusable.
    if (i + 4 + size > extra.size()) return false;
    if (id == zip::kZip64ExtraId) {
      const uint8_t* p = &extra[i + 4];
      // Each bool counts as 0 or 1, so all four wanted gives 28 bytes.
      size_t need = 8 * (wantRaw + wantPacked + wantOffset) + 4 * wantDisk;
      if (size < need) return false;
      if (wantRaw) e.rawSize = Get64(p), p += 8;
      if (wantPacked) e.compressedSize = Get64(p), p += 8;
      if (wantOffset) e.localHeaderOffset = Get64(p), p += 8;
      if (wantDisk) disk = Get32(p);
      return true;
    }
    i += 4 + size;
  }
  return false;
}

// A name of 250 characters is shown as its first 200 followed by "...".
std::string Quoted(const std::string& name) {
  // Names reach messages, which escape what they must; keep them short here.
  constexpr size_t kShown = 200;
  return "\"" + (name.size() > kShown ? name.substr(0, kShown) + "..." : name) + "\"";
}

}  // namespace

// It scans the extra field for an extended-timestamp block whose flag byte marks an mtime. It
// returns false when there is none or a block overruns the field.
bool ExtendedMtime(const std::vector<uint8_t>& extra, int64_t& mtime) {
  size_t i = 0;
  while (i + zip::kExtraHeaderLength <= extra.size()) {
    uint16_t id = Get16(extra.data() + i);
    size_t size = Get16(extra.data() + i + 2);
    const uint8_t* data = extra.data() + i + zip::kExtraHeaderLength;
    if (i + zip::kExtraHeaderLength + size > extra.size()) return false;
    if (id == zip::kExtendedTimestampId && size >= zip::kExtendedTimestampDataSize &&
        (data[0] & zip::kExtendedTimestampHasMtime)) {
      // The four bytes after the flag byte are read as signed, so values above 0x7FFFFFFF become
      // negative times.
      mtime = static_cast<int32_t>(Get32(data + 1));
      return true;
    }
    i += zip::kExtraHeaderLength + size;
  }
  return false;
}

bool FileSource::ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) {
  // A negative count means the read failed and `error` is already set; a short count means the
  // file ends early.
  int64_t got = file_.ReadAt(offset, buffer, size, error);
  if (got < 0) return false;
  if (static_cast<size_t>(got) != size) {
    error = "the archive is shorter than its directory says";
    return false;
  }
  return true;
}

bool MemorySource::ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) {
  // Comparing against size_ - offset only after offset <= size_ is known avoids overflow in offset
  // + size.
  if (offset > size_ || size > size_ - offset) {
    error = "the archive is shorter than its directory says";
    return false;
  }
  // A zero-length read succeeds for any offset up to size_ without touching `buffer`.
  if (size > 0) std::memcpy(buffer, data_ + offset, size);
  return true;
}

bool IsSafeEntryName(const std::string& name, std::string& why) {
  // An empty problem string means the name is acceptable; `why` is written only on rejection.
  std::string problem = EntryNameProblem(name);
  if (problem.empty()) return true;
  if (name.empty()) {
    why = "an entry has an empty name";
  } else {
    // A NUL would end the name early in the messages: it is shown up to it.
    why = "the name " + Quoted(name.substr(0, name.find('\0'))) + " " + problem;
  }
  return false;
}

bool ZipReader::Open(ByteSource& source, std::string& error) {
  source_ = &source;
  entries_.clear();
  // The && chain stops at the first failing stage, leaving its message in `error`; each later
  // stage relies on state the earlier ones set.
  return ReadEndRecords(error) && ReadDirectory(error) && CheckLocalHeaders(error);
}

bool ZipReader::ReadEndRecords(std::string& error) {
  const uint64_t size = source_->Size();
  if (size < zip::kEndLength) {
    error = "it is too short to be a ZIP archive";
    return false;
  }
  // The end record is followed only by its comment, so it lies in the last
  // 22 + 65,535 bytes; the last signature whose comment ends the file is it.
  size_t tailLength = static_cast<size_t>(std::min<uint64_t>(size, zip::kEndLength + kMaxComment));
  std::vector<uint8_t> tail(tailLength);
  if (!source_->ReadAt(size - tailLength, tail.data(), tailLength, error)) return false;
  // The loop decrements before use, so the first candidate is tailLength - 22, the latest possible
  // start. For example, with tailLength 65,557 and a record at 65,535 with no comment, 65,535 + 22
  // + 0 equals 65,557.
  size_t at = tailLength - zip::kEndLength + 1;
  const uint8_t* end = nullptr;
  while (at-- > 0) {
    const uint8_t* p = &tail[at];
    if (Get32(p) == zip::kEndSignature && at + zip::kEndLength + Get16(p + 20) == tailLength) {
      end = p;
      break;
    }
  }
  if (end == nullptr) {
    error = "no end of central directory record at its end (not a ZIP archive, or cut short)";
    return false;
  }
  // This turns the index in the tail into an offset in the whole source.
  const uint64_t endOffset = size - tailLength + at;
  uint16_t disk = Get16(end + 4), directoryDisk = Get16(end + 6);
  uint16_t entriesHere = Get16(end + 8), entries = Get16(end + 10);
  uint32_t directorySize = Get32(end + 12), directoryOffset = Get32(end + 16);
  // Entry counts that differ between "this disk" and "total" also mean a multi-disk archive.
  if (disk != 0 || directoryDisk != 0 || entriesHere != entries) {
    error = "it spans several disks";
    return false;
  }

  bool zip64 = false;
  uint64_t locatorOffset = 0;
  // A Zip64 locator, when present, occupies the bytes just before the end record.
  if (endOffset >= zip::kZip64LocatorLength) {
    locatorOffset = endOffset - zip::kZip64LocatorLength;
    uint8_t locator[zip::kZip64LocatorLength];
    if (!source_->ReadAt(locatorOffset, locator, sizeof locator, error)) return false;
    zip64 = Get32(locator) == zip::kZip64LocatorSignature;
    if (zip64) {
      uint32_t zip64Disk = Get32(locator + 4), disks = Get32(locator + 16);
      uint64_t zip64End = Get64(locator + 8);
      if (zip64Disk != 0 || disks > 1) {
        error = "it spans several disks";
        return false;
      }
      uint8_t record[zip::kZip64EndLength];
      std::string readError;
      // zip64End must lie before the locator with room for the fixed record. Read failures here
      // are folded into one message, so readError is not reported.
      if (zip64End > locatorOffset || locatorOffset - zip64End < zip::kZip64EndLength ||
          !source_->ReadAt(zip64End, record, sizeof record, readError) || Get32(record) != zip::kZip64EndSignature) {
        error = "its Zip64 end record is missing or damaged";
        return false;
      }
      uint64_t recordSize = Get64(record + 4);
      // The size field counts bytes after its own 12 leading bytes, so the record must exactly
      // fill the gap up to the locator. A 56-byte record stores 44.
      if (recordSize < zip::kZip64EndFixedSize || recordSize != locatorOffset - zip64End - 12) {
        error = "its Zip64 end record does not end where its locator begins";
        return false;
      }
      uint64_t count64Here = Get64(record + 24), count64 = Get64(record + 32);
      uint64_t size64 = Get64(record + 40), offset64 = Get64(record + 48);
      // These two fields are the record's disk and directory-disk numbers.
      if (Get32(record + 16) != 0 || Get32(record + 20) != 0 || count64Here != count64) {
        error = "it spans several disks";
        return false;
      }
      // A 32-bit field either defers to the Zip64 record or agrees with it.
      if ((entries != zip::kSaturated16 && entries != count64) ||
          (directorySize != zip::kSaturated32 && directorySize != size64) ||
          (directoryOffset != zip::kSaturated32 && directoryOffset != offset64)) {
        error = "its end record and Zip64 end record disagree";
        return false;
      }
      count_ = count64;
      directoryStart_ = offset64;
      // In the Zip64 case the directory ends where the Zip64 end record begins, not at the classic
      // end record.
      directoryEnd_ = zip64End;
      if (offset64 > zip64End || size64 != zip64End - offset64) {
        error = "its central directory does not end where the end records begin";
        return false;
      }
    }
  }
  if (!zip64) {
    count_ = entries;
    // Some writers cap the 16-bit count at 65,535 rather than write Zip64
    // records; the directory itself then says how many there are.
    countIsMinimum_ = entries == zip::kSaturated16;
    directoryStart_ = directoryOffset;
    directoryEnd_ = endOffset;
    // The directory must fill the span exactly: with offset 1,000 and the end record at 1,500, its
    // size must be 500.
    if (directoryOffset > endOffset || directorySize != endOffset - directoryOffset) {
      error = "its central directory does not end where the end record begins";
      return false;
    }
  }
  return true;
}

bool ZipReader::ReadDirectory(std::string& error) {
  DirectoryCursor cursor(*source_, directoryStart_, directoryEnd_);
  std::unordered_set<std::string> names;
  // The loop runs until the directory's bytes are used up, not for count_ records, so a capped
  // count can be exceeded.
  while (cursor.Left() > 0) {
    // Records are numbered from 1 in messages.
    const size_t number = entries_.size() + 1;
    auto damaged = [&](const std::string& what) {
      error = "central directory record " + std::to_string(number) + " " + what;
      return false;
    };
    // Checking before each record stops as soon as one record beyond the count appears.
    if (!countIsMinimum_ && entries_.size() >= count_) {
      error = "its central directory holds more records than the end record counts (" + std::to_string(count_) + ")";
      return false;
    }
    std::string readError;
    // p points into the cursor's window, so every fixed field is read before the next Take can
    // refill it.
    const uint8_t* p = cursor.Take(zip::kCentralHeaderLength, readError);
    if (p == nullptr) return damaged(readError.empty() ? "is cut short" : "cannot be read: " + readError);
    if (Get32(p) != zip::kCentralHeaderSignature) return damaged("is damaged");
    ZipEntry e;
    e.madeBy = Get16(p + 4);
    e.flags = Get16(p + 8);
    e.method = Get16(p + 10);
    // The DOS date goes in the high 16 bits and the time in the low 16.
    e.dosTime = (static_cast<uint32_t>(Get16(p + 14)) << 16) | Get16(p + 12);
    e.crc = Get32(p + 16);
    e.compressedSize = Get32(p + 20);
    e.rawSize = Get32(p + 24);
    size_t nameLength = Get16(p + 28), extraLength = Get16(p + 30), commentLength = Get16(p + 32);
    uint32_t disk = Get16(p + 34);
    e.externalAttributes = Get32(p + 38);
    e.localHeaderOffset = Get32(p + 42);
    // The comment bytes are consumed to reach the next record but are not kept.
    const uint8_t* rest = cursor.Take(nameLength + extraLength + commentLength, readError);
    if (rest == nullptr) return damaged(readError.empty() ? "runs past the directory's end" : readError);
    e.name.assign(reinterpret_cast<const char*>(rest), nameLength);
    e.extra.assign(rest + nameLength, rest + nameLength + extraLength);

    // A saturated field means its real value lives in the Zip64 extra field. When only
    // compressedSize is saturated, just 8 bytes are read from it.
    bool wantRaw = e.rawSize == zip::kSaturated32, wantPacked = e.compressedSize == zip::kSaturated32;
    bool wantOffset = e.localHeaderOffset == zip::kSaturated32, wantDisk = disk == zip::kSaturated16;
    if ((wantRaw || wantPacked || wantOffset || wantDisk) &&
        !ReadZip64Extra(e.extra, wantRaw, wantPacked, wantOffset, wantDisk, e, disk))
      return damaged("lacks the Zip64 field its sizes call for");
    if (disk != 0) return damaged("names another disk");
    uint16_t aesMethod = 0;
    // AES is accepted only when enabled, flagged as plain encryption with method kMethodAes, and
    // when its extra field names stored or deflated as the inner method.
    const bool aes = acceptAes_ && (e.flags & zip::kFlagEncrypted) &&
                     !(e.flags & (zip::kFlagStrongEncryption | zip::kFlagMaskedHeaders)) && e.method == kMethodAes &&
                     AesMethodOf(e.extra, aesMethod) && (aesMethod == kMethodStored || aesMethod == kMethodDeflated);
    // Any other kind of encryption rejects the whole archive, not just the entry.
    if (!aes && (e.flags & (zip::kFlagEncrypted | zip::kFlagStrongEncryption | zip::kFlagMaskedHeaders))) {
      error = "it holds encrypted entries, which this engine does not copy";
      return false;
    }
    // AES entries pass here because their inner method was already checked.
    if (!aes && e.method != kMethodStored && e.method != kMethodDeflated) {
      error = "entry " + Quoted(e.name) + " uses compression method " + std::to_string(e.method) +
              ", which this engine cannot check";
      return false;
    }
    if (e.method == kMethodStored && e.compressedSize != e.rawSize) return damaged("gives a stored entry two sizes");
    std::string why;
    if (!IsSafeEntryName(e.name, why)) {
      error = why;
      return false;
    }
    // Names are compared byte for byte, so differences in case or encoding count as distinct.
    if (!names.insert(e.name).second) {
      error = "two entries have the name " + Quoted(e.name);
      return false;
    }
    entries_.push_back(std::move(e));
  }
  // With a capped count, count_ is a lower bound: an end record saying 65,535 with 70,000 records
  // passes. Otherwise the counts must match exactly.
  if (countIsMinimum_ ? entries_.size() < count_ : entries_.size() != count_) {
    error = "its end record counts " + std::to_string(count_) + " entries, its central directory holds " +
            std::to_string(entries_.size());
    return false;
  }
  return true;
}

bool ZipReader::CheckLocalHeaders(std::string& error) {
  // These spans are collected so overlaps can be checked once every header is known.
  std::vector<std::pair<uint64_t, uint64_t>> spans;  // [local header, end of data)
  spans.reserve(entries_.size());
  std::vector<uint8_t> name;
  for (ZipEntry& e : entries_) {
    auto bad = [&](const std::string& what) {
      error = "the local header of entry " + Quoted(e.name) + " " + what;
      return false;
    };
    uint8_t h[zip::kLocalHeaderLength];
    // The local header must fit wholly before the directory; the subtraction avoids overflowing an
    // addition.
    if (e.localHeaderOffset > directoryStart_ || directoryStart_ - e.localHeaderOffset < zip::kLocalHeaderLength)
      return bad("lies outside the archive's data");
    std::string readError;
    if (!source_->ReadAt(e.localHeaderOffset, h, sizeof h, readError)) return bad("cannot be read: " + readError);
    if (Get32(h) != zip::kLocalHeaderSignature) return bad("is missing or damaged");
    uint16_t flags = Get16(h + 6), method = Get16(h + 8);
    uint32_t crc = Get32(h + 14), packed = Get32(h + 18), raw = Get32(h + 22);
    size_t nameLength = Get16(h + 26), extraLength = Get16(h + 28);
    // The local header's own name and extra lengths decide where the data starts, since they may
    // differ from the central record's.
    e.dataOffset = e.localHeaderOffset + zip::kLocalHeaderLength + nameLength + extraLength;
    // The data, of the directory's compressed size, must end at or before the directory's start.
    if (e.dataOffset > directoryStart_ || e.compressedSize > directoryStart_ - e.dataOffset)
      return bad("puts the entry's data beyond the archive's data");
    name.resize(nameLength);
    if (!source_->ReadAt(e.localHeaderOffset + zip::kLocalHeaderLength, name.data(), nameLength, readError))
      return bad("cannot be read: " + readError);
    if (nameLength != e.name.size() || std::memcmp(name.data(), e.name.data(), nameLength) != 0)
      return bad("gives another name");
    if (method != e.method) return bad("gives another compression method");
    // When the data-descriptor flag is set, these header fields are not compared.
    if (!(flags & zip::kFlagDataDescriptor)) {
      // Without a data descriptor the local header repeats CRC and sizes; a
      // saturated size defers to the local Zip64 field, which holds both.
      if (crc != e.crc) return bad("gives another CRC");
      if ((packed != zip::kSaturated32 && packed != e.compressedSize) || (raw != zip::kSaturated32 && raw != e.rawSize))
        return bad("gives other sizes");
      if (packed == zip::kSaturated32 || raw == zip::kSaturated32) {
        std::vector<uint8_t> extra(extraLength);
        if (!source_->ReadAt(e.localHeaderOffset + zip::kLocalHeaderLength + nameLength, extra.data(), extraLength, readError))
          return bad("cannot be read: " + readError);
        ZipEntry local;
        uint32_t unusedDisk = 0;
        if (!ReadZip64Extra(extra, true, true, false, false, local, unusedDisk)) return bad("lacks its Zip64 sizes");
        if ((raw == zip::kSaturated32 && local.rawSize != e.rawSize) ||
            (packed == zip::kSaturated32 && local.compressedSize != e.compressedSize))
          return bad("gives other Zip64 sizes");
      }
    }
    // A span runs from the header to the end of the data; any data descriptor after it is not
    // included.
    spans.emplace_back(e.localHeaderOffset, e.dataOffset + e.compressedSize);
  }
  // After sorting by start, comparing each span with the previous one finds any overlap. [0,100)
  // followed by [100,250) passes, while [0,100) followed by [90,…) fails.
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) {
      error = "two of its entries overlap";
      return false;
    }
  }
  return true;
}

bool ZipReader::ReadEntry(size_t index, const std::function<bool(const uint8_t*, size_t)>& take, std::string& error) {
  // at() throws std::out_of_range for a bad index; dataOffset is only valid after Open succeeded.
  const ZipEntry& e = entries_.at(index);
  auto damaged = [&](const std::string& what) {
    error = "entry " + Quoted(e.name) + " of the archive is damaged: " + what;
    return false;
  };
  // The buffer holds at most one piece; for an empty entry it is empty and the read loop never
  // runs.
  std::vector<uint8_t> in(static_cast<size_t>(std::min<uint64_t>(e.compressedSize, kDataPiece)));
  std::vector<uint8_t> out;
  // The deleter ends the zlib stream before freeing it, and runs only once a stream is set.
  std::unique_ptr<z_stream, void (*)(z_stream*)> inflater(nullptr, [](z_stream* z) {
    inflateEnd(z);
    delete z;
  });
  if (e.method == kMethodDeflated) {
    auto* z = new z_stream{};
    // Negative window bits select raw deflate with no zlib header, as ZIP stores it. Any init
    // failure is reported as out of memory.
    if (inflateInit2(z, -MAX_WBITS) != Z_OK) {
      delete z;
      error = "out of memory";
      return false;
    }
    inflater.reset(z);
    out.resize(kDataPiece);
  }
  uint32_t crc = 0;
  uint64_t raw = 0;
  // Stored entries count as ended from the start, so the draining loop below skips them.
  bool ended = e.method == kMethodStored;
  // One call of inflate into `out`; what it produced joins the CRC and the
  // count.  zlib's code, and how many bytes it produced.
  struct Inflated {
    int rc;
    size_t produced;
  };
  auto inflateOnce = [&]() {
    z_stream* z = inflater.get();
    z->next_out = out.data();
    z->avail_out = static_cast<uInt>(out.size());
    Inflated step{inflate(z, Z_NO_FLUSH), 0};
    step.produced = out.size() - z->avail_out;
    // Passing the running crc continues the checksum across pieces, starting from 0.
    crc = static_cast<uint32_t>(libdeflate_crc32(crc, out.data(), step.produced));
    raw += step.produced;
    return step;
  };
  const char* const kTooLong = "it holds more bytes than its recorded size";
  uint64_t pos = e.dataOffset, left = e.compressedSize;
  while (left > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, in.size()));
    std::string readError;
    if (!source_->ReadAt(pos, in.data(), n, readError)) return damaged(readError);
    // `take` receives each piece of stored bytes before that piece is checked. What it got is
    // therefore only known good once ReadEntry returns true; returning false from it aborts with
    // "stopped".
    if (!take(in.data(), n)) {
      error = "stopped";
      return false;
    }
    pos += n;
    left -= n;
    if (e.method == kMethodStored) {
      crc = static_cast<uint32_t>(libdeflate_crc32(crc, in.data(), n));
      raw += n;
      continue;
    }
    // A stream that ended in an earlier piece leaves any further input unused, which means the
    // entry is damaged.
    if (ended) return damaged("data follows the end of its deflate stream");
    z_stream* z = inflater.get();
    z->next_in = in.data();
    z->avail_in = static_cast<uInt>(n);
    // Inflate runs until this piece's input is consumed or the stream ends, emptying `out` on
    // every call.
    while (z->avail_in > 0 && !ended) {
      Inflated step = inflateOnce();
      // Stop a stream that inflates beyond its recorded size right away.
      if (raw > e.rawSize) return damaged(kTooLong);
      if (step.rc == Z_STREAM_END) {
        ended = true;
        if (z->avail_in > 0) return damaged("data follows the end of its deflate stream");
      } else if (step.rc != Z_OK && !(step.rc == Z_BUF_ERROR && step.produced > 0)) {
        return damaged("its deflate stream is broken");
      }
    }
  }
  // A stream may still hold output when all input is in.
  while (e.method == kMethodDeflated && !ended) {
    z_stream* z = inflater.get();
    z->next_in = in.data();
    z->avail_in = 0;
    Inflated step = inflateOnce();
    if (raw > e.rawSize) return damaged(kTooLong);
    if (step.rc == Z_STREAM_END) ended = true;
    else if (step.produced == 0) return damaged("its deflate stream is cut short");
  }
  // With a recorded size of 10 and a stream yielding 8, the message reads "it holds 8 bytes, not
  // 10".
  if (raw != e.rawSize) return damaged("it holds " + std::to_string(raw) + " bytes, not " + std::to_string(e.rawSize));
  if (crc != e.crc) return damaged("its CRC does not match");
  return true;
}

}  // namespace zp
