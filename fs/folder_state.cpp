/*
 * Tells what a user-given folder path holds, using std::filesystem::status without throwing.
 */
#include <filesystem>
#include <system_error>

#include "file_helpers.h"
#include "utf8_path.h"

namespace fs {

FolderState StateOfFolder(const std::string& path, std::string& reason) {
  namespace stdfs = std::filesystem;
  reason.clear();
  std::error_code ec;
  const stdfs::file_status status = stdfs::status(PathFromUtf8(path), ec);
  if (stdfs::is_directory(status)) return FolderState::kFolder;
  // A missing parent, or a file standing where a parent folder should be, counts as missing, not
  // unreadable.
  if (status.type() == stdfs::file_type::not_found || ec == std::errc::no_such_file_or_directory ||
      ec == std::errc::not_a_directory)
    return FolderState::kMissing;
  if (ec) {
    reason = ec.message();
    return FolderState::kUnreadable;
  }
  return FolderState::kNotAFolder;
}

}  // namespace fs
