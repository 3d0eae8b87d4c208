// Record signatures, fixed lengths and field values of the ZIP format that
// the container writer lays out.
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
constexpr size_t kCrc = 14;  // then compressed and raw size, 32 bits each
}  // namespace local

// Extra field blocks: a 16-bit id and a 16-bit data size, then the data.
constexpr size_t kExtraHeaderLength = 4;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kExtendedTimestampId = 0x5455;
constexpr uint8_t kExtendedTimestampHasMtime = 0x01;

// A 32-bit size or offset with this value, or a 16-bit count with 0xFFFF,
// is found in the Zip64 records instead.
constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr uint16_t kSaturated16 = 0xFFFF;

}  // namespace zp::zip
