// File-system fixtures on Windows: attributes instead of permission bits, and
// no symbolic links (they need a privilege, and Wine cannot make them).
#include <windows.h>
#include <winioctl.h>

#include "test_support.h"

namespace testing_support {

std::string FileSystemRoot() { return "C:\\"; }

bool NamesIgnoreLetterCase() { return true; }

std::string WhyNoLinks() { return "symbolic links need a privilege on Windows, and Wine cannot make them"; }
std::string WhyNoPosixModes() { return "Windows files have no POSIX permission bits or owners"; }

std::string WhyNoPosixErrorTexts() {
  return "Windows gives its own reasons (and Wine finds an overlong path missing rather than too long)";
}

void MakeLink(const std::string& target, const stdfs::path& link) { stdfs::create_symlink(PathOf(target), link); }

UnreadableFile::UnreadableFile(const stdfs::path& path) {
  // Share mode 0 keeps the file open with no sharing, so any other open of it fails for as long as
  // this object lives.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  // If creation fails, handle_ keeps its initial value, and the destructor closes only a value
  // other than -1.
  if (h != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<intptr_t>(h);
}
UnreadableFile::~UnreadableFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Windows files have no POSIX permission bits, so setting them does nothing and ModeOf reports 0.
void SetMode(const stdfs::path&, uint32_t) {}

uint32_t ModeOf(const stdfs::path&) { return 0; }

void MakeHidden(const stdfs::path& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // The existing attributes are kept and only the hidden bit is added; a path whose attributes
  // cannot be read is left alone.
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

bool MakeLargeFile(const stdfs::path& path, uint64_t size, const std::string& tail) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  // The file is marked sparse before it is extended, so that the full size need not be allocated;
  // the result is not checked, and the steps below run either way.
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  LARGE_INTEGER end, tailStart;
  end.QuadPart = static_cast<LONGLONG>(size);
  tailStart.QuadPart = static_cast<LONGLONG>(size - tail.size());
  DWORD written = 0;
  // Moving the pointer to size and setting the end there gives the file its length; the tail then
  // goes at size minus its length, so it ends exactly at size.
  bool ok = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h) &&
            SetFilePointerEx(h, tailStart, nullptr, FILE_BEGIN) &&
            WriteFile(h, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr) && written == tail.size();
  CloseHandle(h);
  return ok;
}

}  // namespace testing_support
