// Windows side of the engine's OS layer.  Paths arrive as UTF-8 and go to the
// wide-character calls; hidden and system entries come from their attributes.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "os.h"
#include "reparse_windows.h"
#include "wide_text_windows.h"

namespace zp::os {
namespace {

using pathrules::Narrow;
using pathrules::Wide;
using pathrules::WidePath;

// FILETIME counts 100 ns ticks from 1601-01-01; Unix time seconds from 1970.
constexpr uint64_t kFileTimeTicksPerSecond = 10000000ULL;
constexpr int64_t kUnixEpochInFileTime = 11644473600LL;

std::string Reason(DWORD code) {
  wchar_t* message = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text = message != nullptr ? Narrow(message) : "error " + std::to_string(code);
  LocalFree(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
  return text;
}

int64_t ToUnixTime(const FILETIME& ft) {
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  return static_cast<int64_t>(t.QuadPart / kFileTimeTicksPerSecond) - kUnixEpochInFileTime;
}

FILETIME ToFileTime(int64_t mtime) {
  ULARGE_INTEGER t;
  t.QuadPart = static_cast<ULONGLONG>(mtime + kUnixEpochInFileTime) * kFileTimeTicksPerSecond;
  return FILETIME{t.LowPart, t.HighPart};
}

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return ".";
  if (cut + 1 <= RootLength(path)) return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

std::string NameOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

char Separator() { return '\\'; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsAbsolute(const std::string& path) { return RootLength(path) > 0; }
bool CaseSensitiveNames() { return false; }

size_t RootLength(const std::string& path) {
  auto throughSeparators = [&](size_t from, int count) {
    int seen = 0;
    for (size_t i = from; i < path.size(); ++i) {
      if (IsSeparator(path[i]) && ++seen == count) return i + 1;
    }
    return path.size();
  };
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return 3;
  if (pathrules::IsExtendedLengthPath(path)) {
    // \\?\C:\ for a drive, \\?\UNC\server\share\ for a network path.
    std::string rest = path.substr(4);
    if (rest.size() >= 3 && rest[1] == ':' && IsSeparator(rest[2])) return 7;
    if (rest.size() >= 4 && (rest.compare(0, 3, "UNC") == 0 || rest.compare(0, 3, "unc") == 0) &&
        IsSeparator(rest[3]))
      return throughSeparators(8, 2);
    return throughSeparators(4, 1);
  }
  // \\server\share\ is the root of a network path.
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return throughSeparators(2, 2);
  return 0;
}

// GetFileAttributesExW does not follow a symbolic link or junction: for one
// it describes the link's own entry (its attributes with the reparse-point
// bit, its own times, size 0).  Opening the name without
// FILE_FLAG_OPEN_REPARSE_POINT does follow it, so the handle describes the
// target.  Size, time and kind come from the target, as stat() gives them on
// POSIX: the pipeline reads exactly the size planned here, so the link's 0
// would archive the target as an empty file.  Hidden and system stay those of
// the name the user sees in the folder.  Only symbolic links and junctions
// count as links: the reparse-point bit also marks entries that are no links
// (cloud placeholders such as OneDrive's, deduplicated files), and those are
// ordinary files and folders.
bool Stat(const std::string& path, FileInfo& info, std::string& error) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  std::wstring wide = WidePath(path);
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    error = Reason(GetLastError());
    return false;
  }
  info = FileInfo{};
  info.isLink = pathrules::IsLinkEntry(data.dwFileAttributes, path);
  info.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.isFile = !info.isFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  info.hidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  info.system = (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
  info.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  info.mtime = ToUnixTime(data.ftLastWriteTime);
  info.dosAttributes = data.dwFileAttributes & kDosArchivedAttributes;
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION id;
    if (GetFileInformationByHandle(h, &id)) {
      info.id = FileId{id.dwVolumeSerialNumber, (static_cast<uint64_t>(id.nFileIndexHigh) << 32) | id.nFileIndexLow,
                       true};
      if (info.isLink) {
        info.isFolder = (id.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        info.isFile = !info.isFolder && (id.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
        info.size = (static_cast<uint64_t>(id.nFileSizeHigh) << 32) | id.nFileSizeLow;
        info.mtime = ToUnixTime(id.ftLastWriteTime);
        info.dosAttributes = id.dwFileAttributes & kDosArchivedAttributes;
      }
    }
    CloseHandle(h);
  } else if (info.isLink) {
    error = "dangling link (" + Reason(GetLastError()) + ")";
    return false;
  }
  return true;
}

ListStatus ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& error) {
  names.clear();
  std::string pattern = folder.empty() ? std::string("*") : folder + (IsSeparator(folder.back()) ? "*" : "\\*");
  WIN32_FIND_DATAW found;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD code = 0;
  if (int injected = InjectedFailure(Call::kList, folder)) {
    error = std::strerror(injected);
    return injected == ENOENT ? ListStatus::kMissing : injected == EACCES ? ListStatus::kDenied : ListStatus::kFailed;
  }
  h = FindFirstFileExW(WidePath(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                       FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return ListStatus::kListed;  // an empty drive root
    error = Reason(code);
    if (code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY || code == ERROR_INVALID_NAME)
      return ListStatus::kMissing;
    if (code == ERROR_ACCESS_DENIED) return ListStatus::kDenied;
    return ListStatus::kFailed;
  }
  do {
    std::string name = Narrow(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(h, &found));
  code = GetLastError();
  FindClose(h);
  return EndListing(names, code != ERROR_NO_MORE_FILES ? Reason(code) : std::string(), error);
}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const std::string& path, std::string& error) {
  Close();
  if (int injected = InjectedFailure(Call::kOpen, path)) {
    error = std::strerror(injected);
    return false;
  }
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  std::wstring wide = WidePath(path);
  // With the right to write attributes the handle can be told not to change
  // the file's access time; a file that does not grant it is read plainly.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    FILETIME keep{0xFFFFFFFF, 0xFFFFFFFF};
    SetFileTime(h, nullptr, &keep, nullptr);
  } else {
    h = CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) {
    error = Reason(GetLastError());
    return false;
  }
  LARGE_INTEGER size{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
    error = "not a regular file";
    CloseHandle(h);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  path_ = path;
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

int64_t InputFile::ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) const {
  if (int injected = InjectedFailure(Call::kRead, path_)) {
    error = std::strerror(injected);
    return -1;
  }
  int64_t supplied = InjectedRead(path_, offset, buffer, size);
  if (supplied >= 0) return supplied;
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), static_cast<char*>(buffer) + done, want, &got, &at)) {
      DWORD code = GetLastError();
      if (code == ERROR_HANDLE_EOF) break;
      error = Reason(code);
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<int64_t>(done);
}

void InputFile::Close() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

namespace {

// Marks an open file to be deleted when its last handle closes, or clears
// that mark.  A file so marked cannot outlive a killed process.
bool SetDeleteOnClose(HANDLE h, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Renames an open file over `target`, replacing an older file there.
bool RenameOpenFile(HANDLE h, const std::wstring& target) {
  std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, target.c_str(), info->FileNameLength);
  return SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::CreateBeside(const std::string& finalPath, std::string& error) {
  Discard();
  std::random_device seed;
  std::mt19937 random(seed() ^ static_cast<uint32_t>(GetCurrentProcessId()) ^ static_cast<uint32_t>(time(nullptr)));
  std::string folder = FolderOf(finalPath);
  std::string prefix = folder + (IsSeparator(folder.back()) ? "" : "\\");
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + TemporaryName(NameOf(finalPath), static_cast<uint32_t>(random()));
    if (int injected = InjectedFailure(Call::kCreateNamed, candidate)) {
      error = std::strerror(injected);
      return false;
    }
    HANDLE h = CreateFileW(WidePath(candidate).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS) continue;
      error = Reason(code);
      return false;
    }
    // Until it is complete the file goes with its handle, also when the
    // process is killed.
    if (!SetDeleteOnClose(h, true)) {
      error = Reason(GetLastError());
      CloseHandle(h);
      DeleteFileW(WidePath(candidate).c_str());
      return false;
    }
    BY_HANDLE_FILE_INFORMATION id;
    if (GetFileInformationByHandle(h, &id))
      id_ = FileId{id.dwVolumeSerialNumber, (static_cast<uint64_t>(id.nFileIndexHigh) << 32) | id.nFileIndexLow, true};
    handle_ = reinterpret_cast<intptr_t>(h);
    tempPath_ = candidate;
    unnamed_ = true;  // marked for deletion: nothing to remove by name
    return true;
  }
  error = "no free temporary name";
  return false;
}

void OutputFile::StartWriteback(size_t) {}

bool OutputFile::Write(const void* data, size_t size, std::string& error) {
  if (int injected = InjectedFailure(Call::kWrite, tempPath_)) {
    error = std::strerror(injected);
    return false;
  }
  const char* in = static_cast<const char*>(data);
  while (size > 0) {
    DWORD n = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(handle_), in, n, &written, nullptr)) {
      error = Reason(GetLastError());
      return false;
    }
    in += written;
    size -= written;
  }
  return true;
}

bool OutputFile::Seek(uint64_t offset, std::string& error) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), to, nullptr, FILE_BEGIN)) {
    error = Reason(GetLastError());
    return false;
  }
  return true;
}

bool OutputFile::ReadAt(uint64_t offset, void* data, size_t size, std::string& error) const {
  // Reading at an offset moves a synchronous handle's file pointer; the
  // check runs after the last write and before the rename, so nothing
  // writes at that pointer afterwards.
  auto* out = static_cast<char*>(data);
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), out, want, &got, &at)) {
      error = Reason(GetLastError());
      return false;
    }
    if (got == 0) {
      error = "the file ends early";
      return false;
    }
    out += got;
    offset += got;
    size -= got;
  }
  return true;
}

bool OutputFile::CommitAs(const std::string& finalPath, std::string& error, std::string& folderError) {
  folderError.clear();
  HANDLE h = reinterpret_cast<HANDLE>(handle_);
  if (int injected = InjectedFailure(Call::kFlush, finalPath)) {
    error = std::strerror(injected);
    return false;
  }
  if (!FlushFileBuffers(h)) {
    error = Reason(GetLastError());
    return false;
  }
  // The file keeps its deletion mark until it holds the archive's name: a
  // failed rename leaves nothing behind when the handle closes.
  if (!SetDeleteOnClose(h, false)) {
    error = Reason(GetLastError());
    return false;
  }
  if (int injected = InjectedFailure(Call::kRename, finalPath)) {
    SetDeleteOnClose(h, true);
    error = std::strerror(injected);
    return false;
  }
  if (!RenameOpenFile(h, WidePath(finalPath))) {
    DWORD code = GetLastError();
    error = Reason(code);
    // Windows refuses to replace a read-only file; the user is told which
    // file and what to do, not only "Access is denied".
    DWORD older = GetFileAttributesW(WidePath(finalPath).c_str());
    if (code == ERROR_ACCESS_DENIED && older != INVALID_FILE_ATTRIBUTES && (older & FILE_ATTRIBUTE_READONLY))
      error = "the older archive there is read-only and was kept as it was (clear its read-only attribute to "
              "replace it)";
    SetDeleteOnClose(h, true);
    return false;
  }
  FILE_BASIC_INFO basic{};
  if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) {
    basic.FileAttributes &= ~FILE_ATTRIBUTE_HIDDEN;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
  }
  // The rename is recorded in the file system's log when the file is flushed.
  if (int injected = InjectedFailure(Call::kFlushFolder, finalPath)) {
    folderError = std::strerror(injected);
  } else if (!FlushFileBuffers(h)) {
    folderError = Reason(GetLastError());
  }
  CloseHandle(h);
  handle_ = -1;
  tempPath_.clear();
  unnamed_ = false;
  return true;
}

void OutputFile::Discard() {
  // The deletion mark removes the file as its handle closes.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
  if (!tempPath_.empty() && !unnamed_) DeleteFileW(WidePath(tempPath_).c_str());
  tempPath_.clear();
  unnamed_ = false;
}

namespace {
// 100-nanosecond steps since 1601 to nanoseconds since 1970.
int64_t Nanoseconds(int64_t fileTime) { return (fileTime - 116444736000000000LL) * 100; }

// The later of the last write and change times of the file `path` names, or
// of the link itself (`ownName`).
bool ChangeTimeOf(const std::wstring& path, bool ownName, int64_t& nanoseconds, std::string& error) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (ownName ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = Reason(GetLastError());
    return false;
  }
  FILE_BASIC_INFO basic{};
  bool ok = GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) != 0;
  if (!ok) error = Reason(GetLastError());
  CloseHandle(h);
  if (ok) nanoseconds = Nanoseconds(std::max(basic.LastWriteTime.QuadPart, basic.ChangeTime.QuadPart));
  return ok;
}
}  // namespace

bool LatestChange(const std::string& path, int64_t& nanoseconds, std::string& error) {
  std::wstring wide = Wide(path);
  int64_t own = 0, followed = 0;
  if (!ChangeTimeOf(wide, true, own, error) || !ChangeTimeOf(wide, false, followed, error)) return false;
  nanoseconds = std::max(own, followed);
  return true;
}

bool WritingStarted(const std::string& path, int64_t& nanoseconds, std::string& error) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
    error = Reason(GetLastError());
    return false;
  }
  nanoseconds = Nanoseconds((static_cast<int64_t>(data.ftCreationTime.dwHighDateTime) << 32) |
                            data.ftCreationTime.dwLowDateTime);
  return true;
}

bool SetModificationTime(const std::string& path, int64_t mtime) {
  HANDLE h = CreateFileW(WidePath(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  FILETIME ft = ToFileTime(mtime);
  bool ok = SetFileTime(h, nullptr, nullptr, &ft) != 0;
  CloseHandle(h);
  return ok;
}

unsigned UsableCpuCount() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned n = 0;
    for (; process != 0; process &= process - 1) ++n;
    return n;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

// The C runtime's localtime reads the TZ variable by its own rules (which
// know no zone names such as "Europe/Berlin") and ignores the system's time
// zone; the system's own conversion is what Explorer shows.
LocalTime ToLocalTime(int64_t mtime) {
  // Beyond what the calendar functions reach: far before or after any DOS date.
  const LocalTime before{1, 1, 1, 0, 0, 0};
  const LocalTime after{9999, 12, 31, 23, 59, 59};
  constexpr int64_t kLastFileTimeSecond =
      static_cast<int64_t>(INT64_MAX / kFileTimeTicksPerSecond) - kUnixEpochInFileTime;
  if (mtime < -kUnixEpochInFileTime) return before;
  if (mtime > kLastFileTimeSecond) return after;
  FILETIME utc = ToFileTime(mtime);
  SYSTEMTIME universal{}, local{};
  if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    return mtime < 0 ? before : after;
  return LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

int64_t FromLocalTime(const LocalTime& t) {
  SYSTEMTIME local{}, universal{};
  local.wYear = static_cast<WORD>(t.year);
  local.wMonth = static_cast<WORD>(t.month);
  local.wDay = static_cast<WORD>(t.day);
  local.wHour = static_cast<WORD>(t.hour);
  local.wMinute = static_cast<WORD>(t.minute);
  local.wSecond = static_cast<WORD>(t.second);
  FILETIME utc;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) || !SystemTimeToFileTime(&universal, &utc))
    return 0;
  return ToUnixTime(utc);
}

}  // namespace zp::os
