// Record signatures, fixed lengths and field values of the ZIP format: the
// container writer lays them out and the reader of older archives checks
// them, both from here.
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

// Fixed parts of the records (a header's name, extra field and comment
// follow its fixed part).
constexpr size_t kLocalHeaderLength = 30;
constexpr size_t kCentralHeaderLength = 46;
constexpr size_t kEndLength = 22;
constexpr size_t kZip64EndLength = 56;
constexpr size_t kZip64LocatorLength = 20;
// The Zip64 end record's own size field counts the record less its first
// 12 bytes (signature and that field).
constexpr uint64_t kZip64EndFixedSize = kZip64EndLength - 12;

// Local file header fields.
namespace local {
constexpr size_t kCrc = 14;  // then compressed and raw size, 32 bits each
}  // namespace local

// Extra field blocks: a 16-bit id and a 16-bit data size, then the data.
constexpr size_t kExtraHeaderLength = 4;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kExtendedTimestampId = 0x5455;
constexpr uint8_t kExtendedTimestampHasMtime = 0x01;
// Flags, then the modification time (32 bits).
constexpr uint16_t kExtendedTimestampDataSize = 5;

// General purpose flags.
constexpr uint16_t kFlagEncrypted = 1u << 0;
constexpr uint16_t kFlagDataDescriptor = 1u << 3;
constexpr uint16_t kFlagStrongEncryption = 1u << 6;
constexpr uint16_t kFlagUtf8 = 1u << 11;  // name and comment are UTF-8
constexpr uint16_t kFlagMaskedHeaders = 1u << 13;

// A 32-bit size or offset with this value, or a 16-bit count with 0xFFFF,
// is found in the Zip64 records instead.
constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr uint16_t kSaturated16 = 0xFFFF;

}  // namespace zp::zip
