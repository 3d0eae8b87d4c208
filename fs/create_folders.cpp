/*
 * Creates a folder path and every missing folder above it, and succeeds only if a folder stands
 * there afterwards.
 */
#include <system_error>

#include "file_helpers.h"
#include "utf8_path.h"

namespace fs {

bool CreateFolders(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(PathFromUtf8(path), ec);
  if (!ec && IsFolder(path)) return true;
  error = ec ? ec.message() : "it is not a folder";
  return false;
}

}  // namespace fs
