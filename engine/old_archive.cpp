#include "old_archive.h"

#include <minizip/unzip.h>

#include <vector>

#include "os.h"
#include "unzip_file.h"

namespace zp {
namespace {

constexpr uint16_t kExtendedTimestampId = 0x5455;
constexpr uLong kFlagEncrypted = 1u << 0;

// The modification time of an extended timestamp field, if the extra holds one.
bool FindExtendedMtime(const std::vector<uint8_t>& extra, int64_t& mtime) {
  size_t i = 0;
  while (i + 4 <= extra.size()) {
    uint16_t id = static_cast<uint16_t>(extra[i] | (extra[i + 1] << 8));
    uint16_t size = static_cast<uint16_t>(extra[i + 2] | (extra[i + 3] << 8));
    if (i + 4 + size > extra.size()) return false;
    if (id == kExtendedTimestampId && size >= 5 && (extra[i + 4] & 1)) {
      uint32_t t = 0;
      for (int k = 0; k < 4; ++k) t |= static_cast<uint32_t>(extra[i + 5 + k]) << (8 * k);
      mtime = static_cast<int32_t>(t);
      return true;
    }
    i += 4 + size;
  }
  return false;
}

int64_t FromDosTime(uLong dos) {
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

OldArchive::~OldArchive() {
  if (unzip_ != nullptr) unzClose(static_cast<unzFile>(unzip_));
}

bool OldArchive::Open(const std::string& path, std::string& error) {
  zlib_filefunc64_def files;
  UseEngineFileLayer(files);
  unzFile uz = unzOpen2_64(path.c_str(), &files);
  if (uz == nullptr) {
    error = "not a readable ZIP archive";
    return false;
  }
  unzip_ = uz;
  for (int rc = unzGoToFirstFile(uz); rc == UNZ_OK; rc = unzGoToNextFile(uz)) {
    unz_file_info64 info{};
    char name[65536];
    std::vector<uint8_t> extra(65536);
    if (unzGetCurrentFileInfo64(uz, &info, name, sizeof name, extra.data(), static_cast<uLong>(extra.size()),
                                nullptr, 0) != UNZ_OK) {
      error = "cannot read the central directory";
      return false;
    }
    if (info.flag & kFlagEncrypted) {
      error = "it holds encrypted entries, which this engine does not copy";
      return false;
    }
    extra.resize(info.size_file_extra);
    Entry e;
    e.name.assign(name, info.size_filename);
    e.rawSize = info.uncompressed_size;
    e.compressedSize = info.compressed_size;
    e.crc = static_cast<uint32_t>(info.crc);
    e.hasExactTime = FindExtendedMtime(extra, e.mtime);
    if (!e.hasExactTime) e.mtime = FromDosTime(info.dosDate);
    e.header.name = e.name;
    e.header.method = static_cast<uint16_t>(info.compression_method);
    e.header.dosTime = static_cast<uint32_t>(info.dosDate);
    e.header.mtime = e.hasExactTime ? e.mtime : -1;
    e.header.externalAttributes = static_cast<uint32_t>(info.external_fa);
    e.header.madeBy = static_cast<uint16_t>(info.version);
    e.header.zip64 = e.rawSize >= kZip64Limit || e.compressedSize >= kZip64Limit;
    unz64_file_pos pos{};
    unzGetFilePos64(uz, &pos);
    e.position = pos.pos_in_zip_directory;
    e.directoryIndex = pos.num_of_file;
    entries_.push_back(std::move(e));
  }
  return true;
}

bool OldArchive::CopyEntry(size_t index, ZipWriter& writer, Reporter& reporter, std::string& error) {
  const Entry& e = entries_[index];
  auto* uz = static_cast<unzFile>(unzip_);
  unz64_file_pos pos{e.position, e.directoryIndex};
  int method = 0, level = 0;
  if (unzGoToFilePos64(uz, &pos) != UNZ_OK || unzOpenCurrentFile2(uz, &method, &level, /*raw=*/1) != UNZ_OK) {
    error = "cannot read entry " + e.name + " of the existing archive";
    return false;
  }
  if (!writer.BeginEntry(e.header)) {
    unzCloseCurrentFile(uz);
    error = writer.Error();
    return false;
  }
  std::vector<uint8_t> buffer(1u << 20);
  uint64_t copied = 0;
  while (copied < e.compressedSize) {
    int n = unzReadCurrentFile(uz, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n < 0) {
      unzCloseCurrentFile(uz);
      error = "cannot read entry " + e.name + " of the existing archive";
      return false;
    }
    if (n == 0) break;
    if (!writer.WriteData(buffer.data(), static_cast<size_t>(n))) {
      unzCloseCurrentFile(uz);
      error = writer.Error();
      return false;
    }
    copied += static_cast<uint64_t>(n);
    if (!reporter.Tick()) {
      unzCloseCurrentFile(uz);
      error = "cancelled";
      return false;
    }
  }
  unzCloseCurrentFile(uz);
  if (copied != e.compressedSize) {
    error = "entry " + e.name + " of the existing archive is cut short";
    return false;
  }
  if (!writer.EndEntry(e.rawSize, e.crc)) {
    error = writer.Error();
    return false;
  }
  return true;
}

}  // namespace zp
