#include "unchanged.h"

#include "central_directory.h"
#include "entry_header.h"
#include "os.h"
#include "zip_records.h"

namespace zp {
namespace {

// The existing archive, read only.
class ArchiveFile : public ByteSource {
 public:
  explicit ArchiveFile(uint64_t size) : size_(size) {}
  bool Open(const std::string& path, std::string& error) { return file_.Open(path, error); }
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* data, size_t size, std::string& error) override {
    int64_t got = file_.ReadAt(offset, data, size, error);
    if (got < 0) return false;
    if (static_cast<uint64_t>(got) != size) {
      error = "the archive ends early";
      return false;
    }
    return true;
  }

 private:
  os::InputFile file_;
  uint64_t size_;
};

// Why `entry` is not what the run would write for `planned`, or empty.
std::string Difference(const CentralEntry& entry, const PlannedEntry& planned) {
  if (entry.name != planned.entryName) return "it holds " + entry.name + " where the run writes " + planned.entryName;
  const std::string& name = planned.entryName;
  uint64_t size = planned.isFolder ? 0 : planned.info.size;
  if (entry.rawSize != size) return name + " has another size";
  if (!entry.hasExactTime || entry.mtime != planned.info.mtime) return name + " has another modification time";
  EntryHeader header = HeaderFor(planned, entry.method);
  if (entry.externalAttributes != header.externalAttributes || (entry.madeBy >> 8) != (header.madeBy >> 8))
    return name + " has another mode";
  if (entry.flags & zip::kFlagEncrypted) return name + " is encrypted";
  return std::string();
}

}  // namespace

bool ArchiveHoldsExactly(const std::string& archivePath, uint64_t archiveSize, const Plan& plan,
                         std::string& difference) {
  ArchiveFile file(archiveSize);
  CentralDirectory directory;
  std::string error;
  if (!file.Open(archivePath, error) || !ReadCentralDirectory(file, directory, error) ||
      !EntriesFitApart(directory, error)) {
    difference = "the archive cannot be read: " + error;
    return false;
  }
  if (directory.entries.size() != plan.entries.size()) {
    difference = "it holds " + std::to_string(directory.entries.size()) + " entries where the run writes " +
                 std::to_string(plan.entries.size());
    return false;
  }
  for (size_t i = 0; i < plan.entries.size(); ++i) {
    difference = Difference(directory.entries[i], plan.entries[i]);
    if (!difference.empty()) return false;
  }
  return true;
}

}  // namespace zp
