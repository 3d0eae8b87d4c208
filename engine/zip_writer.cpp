// Why minizip here and not a writer of our own: minizip (zlib's contrib, as
// Debian ships it) writes raw entries with caller-supplied CRC and sizes,
// takes our extra fields, host system, flags and external attributes as they
// are, adds Zip64 fields only to entries opened for them, and writes the
// Zip64 end records when offsets or the entry count need them.  All of its
// file access goes through the callbacks below, so it writes into our sink.
//
// One thing minizip 1.1 does not do: it writes the Zip64 end records only when
// the central directory starts beyond 4 GiB, not when the archive holds 65,535
// entries or more, and then caps the count in the end record at 65,535, which
// readers such as 7-Zip reject.  Close() rewrites the end of such an archive
// itself: a Zip64 end record, its locator and an end record that points to
// them.
#include "zip_writer.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "os.h"

namespace zp {
namespace {

// minizip's file functions, all aimed at the ArchiveSink passed as "path".
voidpf ZCALLBACK OpenSink(voidpf, const void* sink, int) { return const_cast<void*>(sink); }

uLong ZCALLBACK ReadSink(voidpf, voidpf, void*, uLong) { return 0; }

uLong ZCALLBACK WriteSink(voidpf, voidpf stream, const void* buffer, uLong size) {
  return static_cast<ArchiveSink*>(stream)->Write(buffer, size) ? size : 0;
}

ZPOS64_T ZCALLBACK TellSink(voidpf, voidpf stream) { return static_cast<ArchiveSink*>(stream)->Tell(); }

long ZCALLBACK SeekSink(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* sink = static_cast<ArchiveSink*>(stream);
  uint64_t target = offset;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) target += sink->Tell();
  if (origin == ZLIB_FILEFUNC_SEEK_END) target += sink->Size();
  return sink->Seek(target) ? 0 : -1;
}

int ZCALLBACK CloseSink(voidpf, voidpf) { return 0; }
int ZCALLBACK ErrorSink(voidpf, voidpf) { return 0; }

// Extended timestamp extra field (0x5455): flags 1 (modification time
// present) and the time as 32-bit seconds since 1970.
constexpr uint16_t kExtendedTimestampId = 0x5455;
constexpr uint8_t kExtendedTimestampHasMtime = 0x01;

size_t PutExtendedTimestamp(uint8_t* out, int64_t mtime) {
  if (mtime < 0 || mtime > 0x7FFFFFFF) return 0;  // not representable: leave it out
  uint32_t t = static_cast<uint32_t>(mtime);
  out[0] = kExtendedTimestampId & 0xFF;
  out[1] = kExtendedTimestampId >> 8;
  out[2] = 5;  // data size
  out[3] = 0;
  out[4] = kExtendedTimestampHasMtime;
  for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<uint8_t>(t >> (8 * i));
  return 9;
}

// General purpose flag bit 11: the name is UTF-8.
constexpr uLong kFlagUtf8 = 1u << 11;

bool IsPlainAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

bool IsUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra;
    if (c < 0x80) extra = 0;
    else if ((c >> 5) == 6) extra = 1;
    else if ((c >> 4) == 14) extra = 2;
    else if ((c >> 3) == 30) extra = 3;
    else return false;
    if (extra > s.size() - i - 1) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

ZipWriter::~ZipWriter() {
  if (zip_ != nullptr) zipClose(static_cast<zipFile>(zip_), nullptr);
}

bool ZipWriter::Fail(const char* what, int code) {
  std::string reason = sink_.Error();
  error_ = std::string(what) + (reason.empty() ? " (minizip error " + std::to_string(code) + ")" : ": " + reason);
  return false;
}

bool ZipWriter::Open() {
  zlib_filefunc64_def funcs{};
  funcs.zopen64_file = OpenSink;
  funcs.zread_file = ReadSink;
  funcs.zwrite_file = WriteSink;
  funcs.ztell64_file = TellSink;
  funcs.zseek64_file = SeekSink;
  funcs.zclose_file = CloseSink;
  funcs.zerror_file = ErrorSink;
  funcs.opaque = nullptr;
  zip_ = zipOpen2_64(&sink_, APPEND_STATUS_CREATE, nullptr, &funcs);
  if (zip_ == nullptr) return Fail("cannot start the archive", 0);
  return true;
}

bool ZipWriter::BeginEntry(const EntryHeader& h) {
  zip_fileinfo info{};
  info.dosDate = h.dosTime;
  info.external_fa = h.externalAttributes;
  uint8_t extra[16];
  size_t extraSize = PutExtendedTimestamp(extra, h.mtime);
  written_.push_back(WrittenEntry{h.name, h.method, sink_.Tell(), 0, 0, 0, {}});
  uLong flags = (!IsPlainAscii(h.name) && IsUtf8(h.name)) ? kFlagUtf8 : 0;
  int rc = zipOpenNewFileInZip4_64(static_cast<zipFile>(zip_), h.name.c_str(), &info, extraSize ? extra : nullptr,
                                   static_cast<uInt>(extraSize), extraSize ? extra : nullptr,
                                   static_cast<uInt>(extraSize), nullptr, h.method, 0, /*raw=*/1, -MAX_WBITS,
                                   DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, h.madeBy, flags, h.zip64 ? 1 : 0);
  if (rc != ZIP_OK) return Fail("cannot write the entry header", rc);
  inEntry_ = true;
  return true;
}

bool ZipWriter::WritePiece(const uint8_t* data, size_t size, uint64_t rawSize, uint32_t crc) {
  written_.back().pieces.push_back(WrittenPiece{size, rawSize, crc});
  return WriteData(data, size);
}

bool ZipWriter::WriteData(const uint8_t* data, size_t size) {
  written_.back().compressedSize += size;
  constexpr size_t kStep = 1u << 30;  // minizip takes unsigned sizes
  while (size > 0) {
    size_t n = size < kStep ? size : kStep;
    int rc = zipWriteInFileInZip(static_cast<zipFile>(zip_), data, static_cast<unsigned>(n));
    if (rc != ZIP_OK) return Fail("cannot write entry data", rc);
    data += n;
    size -= n;
  }
  return true;
}

bool ZipWriter::EndEntry(uint64_t rawSize, uint32_t crc) {
  inEntry_ = false;
  int rc = zipCloseFileInZipRaw64(static_cast<zipFile>(zip_), rawSize, crc);
  if (rc != ZIP_OK) return Fail("cannot finish the entry", rc);
  written_.back().rawSize = rawSize;
  written_.back().crc = crc;
  ++entries_;
  return true;
}

bool ZipWriter::Close() {
  uint64_t directoryStart = sink_.Tell();
  int rc = zipClose(static_cast<zipFile>(zip_), nullptr);
  zip_ = nullptr;
  if (rc != ZIP_OK) return Fail("cannot write the central directory", rc);
  if (entries_ >= kMaxPlainEntries && directoryStart < kZip64Limit) return WriteZip64End(directoryStart);
  return true;
}

namespace {

// Little-endian field writers for the end records.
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

constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint64_t kZip64EndRecordSize = 44;  // the record less its first 12 bytes
constexpr uint16_t kVersionZip64 = 45;
constexpr size_t kEndRecordLength = 22;       // minizip writes no archive comment

}  // namespace

bool ZipWriter::WriteZip64End(uint64_t directoryStart) {
  uint64_t zip64End = sink_.Size() - kEndRecordLength;
  uint64_t directorySize = zip64End - directoryStart;
  std::vector<uint8_t> end;
  // Zip64 end of central directory record.
  Put32(end, kZip64EndSignature);
  Put64(end, kZip64EndRecordSize);
  Put16(end, kVersionZip64);     // version made by
  Put16(end, kVersionZip64);     // version needed to extract
  Put32(end, 0);                 // number of this disk
  Put32(end, 0);                 // disk where the central directory starts
  Put64(end, entries_);          // entries on this disk
  Put64(end, entries_);          // entries in all
  Put64(end, directorySize);     // size of the central directory
  Put64(end, directoryStart);    // offset of the central directory
  // Zip64 end of central directory locator.
  Put32(end, kZip64LocatorSignature);
  Put32(end, 0);                 // disk of the Zip64 end record
  Put64(end, zip64End);          // offset of the Zip64 end record
  Put32(end, 1);                 // number of disks
  // End of central directory record, its counts deferring to the Zip64 one.
  Put32(end, kEndSignature);
  Put16(end, 0);                 // number of this disk
  Put16(end, 0);                 // disk where the central directory starts
  Put16(end, 0xFFFF);            // entries on this disk: see the Zip64 record
  Put16(end, 0xFFFF);            // entries in all: see the Zip64 record
  Put32(end, static_cast<uint32_t>(std::min<uint64_t>(directorySize, kZip64Limit)));
  Put32(end, static_cast<uint32_t>(directoryStart));
  Put16(end, 0);                 // comment length
  if (!sink_.Seek(zip64End) || !sink_.Write(end.data(), end.size())) return Fail("cannot write the end records", 0);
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
