// The ZIP records the engine reads back, field by field: signatures, fixed
// lengths and field offsets, and little-endian readers for them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zp::zip {

// Record signatures.
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;

// Local file header: fixed part, then name and extra field.
constexpr size_t kLocalHeaderLength = 30;
namespace local {
constexpr size_t kSignature = 0;
constexpr size_t kFlags = 6;
constexpr size_t kMethod = 8;
constexpr size_t kDosTime = 10;  // time, then date: one 32-bit DOS date and time
constexpr size_t kCrc = 14;
constexpr size_t kCompressedSize = 18;
constexpr size_t kRawSize = 22;
constexpr size_t kNameLength = 26;
constexpr size_t kExtraLength = 28;
}  // namespace local

// Central directory header: fixed part, then name, extra field and comment.
constexpr size_t kCentralHeaderLength = 46;
namespace central {
constexpr size_t kSignature = 0;
constexpr size_t kMadeBy = 4;
constexpr size_t kFlags = 8;
constexpr size_t kMethod = 10;
constexpr size_t kDosTime = 12;
constexpr size_t kCrc = 16;
constexpr size_t kCompressedSize = 20;
constexpr size_t kRawSize = 24;
constexpr size_t kNameLength = 28;
constexpr size_t kExtraLength = 30;
constexpr size_t kCommentLength = 32;
constexpr size_t kDiskStart = 34;
constexpr size_t kExternalAttributes = 38;
constexpr size_t kLocalHeaderOffset = 42;
}  // namespace central

// End of central directory record, followed by the archive comment.
constexpr size_t kEndLength = 22;
constexpr size_t kMaxCommentLength = 0xFFFF;
namespace end {
constexpr size_t kDisk = 4;
constexpr size_t kDirectoryDisk = 6;
constexpr size_t kEntriesOnDisk = 8;
constexpr size_t kEntries = 10;
constexpr size_t kDirectorySize = 12;
constexpr size_t kDirectoryOffset = 16;
constexpr size_t kCommentLength = 20;
}  // namespace end

// Zip64 end of central directory locator, just before the end record.
constexpr size_t kZip64LocatorLength = 20;
namespace locator {
constexpr size_t kZip64EndOffset = 8;
}  // namespace locator

// Zip64 end of central directory record (fixed part).
constexpr size_t kZip64EndLength = 56;
namespace zip64end {
constexpr size_t kEntries = 32;
constexpr size_t kDirectorySize = 40;
constexpr size_t kDirectoryOffset = 48;
}  // namespace zip64end

// Extra field blocks: a 16-bit id and a 16-bit data size, then the data.
constexpr size_t kExtraHeaderLength = 4;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kExtendedTimestampId = 0x5455;
constexpr uint8_t kExtendedTimestampHasMtime = 0x01;

// A 32-bit size or offset with this value, or a 16-bit count with 0xFFFF,
// is found in the Zip64 records instead.
constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr uint16_t kSaturated16 = 0xFFFF;

// General purpose flags.
constexpr uint16_t kFlagEncrypted = 1u << 0;
constexpr uint16_t kFlagDataDescriptor = 1u << 3;  // CRC and sizes follow the data

// Host system in the high byte of "version made by".
constexpr uint16_t kHostUnix = 3;

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t Get64(const uint8_t* p) { return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }

}  // namespace zp::zip
