/*
 * Writes the whole content to a sibling file named after the target plus ".tmp~", flushes it to
 * disk, then renames it over the target with replace and write-through, so the target is touched
 * only by that final rename. On any failure the temporary file is deleted and `error` gets the
 * system error code.
 */
#include <windows.h>

#include <algorithm>

#include "atomic_file.h"
#include "wide_text_windows.h"

namespace fs {
namespace {

// WriteFile takes a 32-bit count; longer contents go in pieces of 1 GiB.
constexpr size_t kLargestWrite = size_t{1} << 30;

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) {
  std::wstring target = pathrules::WidePath(path);
  std::wstring temporary = target + L".tmp~";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot create the file (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < content.size()) {
    // Each piece is at most 1 GiB, so 3 GiB of content takes three WriteFile calls.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, kLargestWrite));
    DWORD written = 0;
    // A call that reports success but writes nothing counts as failure, so the loop cannot spin
    // without progress.
    ok = WriteFile(file, content.data() + done, chunk, &written, nullptr) != 0 && written > 0;
    done += written;
  }
  ok = ok && FlushFileBuffers(file) != 0;
  // Read before CloseHandle, which may change the last error.
  DWORD code = GetLastError();
  CloseHandle(file);
  if (ok && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temporary.c_str());
    error = "cannot write the file (error " + std::to_string(code) + ")";
  }
  return ok;
}

}  // namespace fs
