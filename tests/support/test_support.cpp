/*
 * Shared helpers for the tests. TempDir makes a uniquely named, canonical scratch folder and on
 * destruction removes it with everything under it, first giving back permissions a test took away.
 * Path helpers convert between UTF-8 text and paths, and others handle modification times, CRC-32
 * and random content. The archive checks start outside readers (a Python zipfile script, 7zz and
 * bsdtar) through RunTool, with paths converted by ToolPath, and ReadWithPython turns the script's
 * tab-separated lines into ReadEntry values that ByName indexes.
 */
#include "test_support.h"

#include <zlib.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace testing_support {

// Random names are tried until create_directory makes a new folder.
TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = stdfs::temp_directory_path() / ("orlanvey-test-" + std::to_string(rd()));
    std::error_code ec;
    if (stdfs::create_directory(path_, ec)) break;
  }
  // Adds every permission bit, so that all users, not only the owner, can read, write and enter
  // the folder.
  stdfs::permissions(path_, stdfs::perms::all, stdfs::perm_options::add);
  // canonical resolves any link in the temporary folder's path, so path_ names the real location.
  path_ = stdfs::canonical(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give back permissions a test took away, so everything can be removed.
  for (auto it = stdfs::recursive_directory_iterator(path_, stdfs::directory_options::skip_permission_denied, ec);
       it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    // Links are skipped so that a permission change cannot reach anything outside the folder
    // through them.
    if (!it->is_symlink(ec) && it->is_directory(ec)) stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add, ec);
  }
  // Where POSIX modes exist, chmod -R also reaches entries that the walk above could not enter.
  if (WhyNoPosixModes().empty()) Run({"chmod", "-R", "u+rwx", str()});
  stdfs::remove_all(path_, ec);
}

std::string TempDir::str() const { return Utf8(path_); }

// relative is UTF-8 text; missing parent folders are made first.
stdfs::path TempDir::Write(const std::string& relative, const std::string& content) const {
  stdfs::path p = path_ / PathOf(relative);
  stdfs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

stdfs::path TempDir::Folder(const std::string& relative) const {
  stdfs::path p = path_ / PathOf(relative);
  stdfs::create_directories(p);
  return p;
}

std::string Utf8(const stdfs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Building the path from a u8string makes it read the bytes as UTF-8, whatever the locale.
stdfs::path PathOf(const std::string& utf8) { return stdfs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Native(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '/') c = static_cast<char>(stdfs::path::preferred_separator);
  return out;
}

bool IsFolderMode(uint32_t mode) {
  // kTypeBits selects the file-type field of a POSIX mode, and kFolderType is the folder type:
  // 040755 & 0170000 gives 040000, a folder.
  constexpr uint32_t kTypeBits = 0170000, kFolderType = 0040000;
  return (mode & kTypeBits) == kFolderType;
}

int64_t ModificationTime(const stdfs::path& path) {
  // The file clock is converted to the system clock, giving whole seconds since the Unix epoch.
  auto time = std::chrono::file_clock::to_sys(stdfs::last_write_time(path));
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

void SetModificationTime(const stdfs::path& path, int64_t seconds) {
  std::chrono::sys_seconds time{std::chrono::seconds(seconds)};
  stdfs::last_write_time(path, std::chrono::file_clock::from_sys(time));
}

std::vector<std::string> RawNamesWithPython(const std::string& archive) {
  CommandResult r = RunTool({"python3", ToolPath(READ_ARCHIVE_SCRIPT), "--raw-names", ToolPath(archive)});
  EXPECT_EQ(r.exitCode, 0) << "zipfile cannot read " << archive << ": " << r.err;
  std::vector<std::string> names;
  std::istringstream lines(r.out);
  std::string hex;
  while (std::getline(lines, hex)) {
    std::string name;
    // Each line holds one raw name, two hex digits per byte; an odd last digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) name += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    names.push_back(name);
  }
  return names;
}

std::vector<ReadEntry> ReadWithPython(const std::string& archive) {
  CommandResult r = RunTool({"python3", ToolPath(READ_ARCHIVE_SCRIPT), ToolPath(archive)});
  EXPECT_EQ(r.exitCode, 0) << "zipfile cannot read " << archive << ": " << r.err;
  std::vector<ReadEntry> entries;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::string field;
    std::istringstream cols(line);
    while (std::getline(cols, field, '\t')) f.push_back(field);
    // Lines with fewer than eight fields are skipped; a ninth field, if present, holds the extra
    // field in hex.
    if (f.size() < 8) continue;
    ReadEntry e;
    e.name = f[0];
    e.size = std::stoull(f[1]);
    e.crc = static_cast<uint32_t>(std::stoul(f[2]));
    e.isFolder = f[3] == "1";
    e.mode = static_cast<uint32_t>(std::stoul(f[4]));
    e.mtime = std::stoll(f[5]);
    e.utf8 = f[6] == "1";
    e.method = std::stoi(f[7]);
    e.extraHex = f.size() > 8 ? f[8] : "";
    entries.push_back(e);
  }
  return entries;
}

std::map<std::string, ReadEntry> ByName(const std::vector<ReadEntry>& entries) {
  std::map<std::string, ReadEntry> out;
  // A later entry with the same name replaces an earlier one.
  for (const ReadEntry& e : entries) out[e.name] = e;
  return out;
}

bool SevenZipAccepts(const std::string& archive) {
  CommandResult r = RunTool({"7zz", "t", "-bd", ToolPath(archive)});
  if (r.exitCode != 0) ADD_FAILURE() << "7zz t: " << r.out << r.err;
  return r.exitCode == 0;
}

bool BsdtarAccepts(const std::string& archive) {
  CommandResult list = RunTool({"bsdtar", "-tf", ToolPath(archive)});
  // The archive is extracted to standard output and thrown away through a shell, with its path
  // passed as $1 so it needs no quoting inside the command.
  CommandResult extract = RunTool({"sh", "-c", "bsdtar -xOf \"$1\" > /dev/null", "sh", ToolPath(archive)});
  if (list.exitCode != 0 || extract.exitCode != 0) ADD_FAILURE() << "bsdtar: " << list.err << extract.err;
  return list.exitCode == 0 && extract.exitCode == 0;
}

void ExpectAllReadersAccept(const std::string& archive) {
  // The result is not needed: ReadWithPython itself records a failure when the script exits with
  // an error.
  ReadWithPython(archive);
  EXPECT_TRUE(SevenZipAccepts(archive));
  EXPECT_TRUE(BsdtarAccepts(archive));
}

std::string RandomBytes(size_t size, unsigned seed) {
  // A fixed seed gives the same bytes for the same size and seed on every run.
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

std::string ReadFile(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFile(const std::string& utf8Path) { return ReadFile(PathOf(utf8Path)); }

uint32_t Crc32Of(const std::string& data) {
  // Starting from 0 gives the CRC-32 of the data alone.
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::vector<std::string> TempFilesIn(const stdfs::path& folder) {
  std::vector<std::string> found;
  // Only the folder's direct entries with the .tmp extension are listed, by file name.
  for (const auto& e : stdfs::directory_iterator(folder))
    if (e.path().extension() == ".tmp") found.push_back(Utf8(e.path().filename()));
  return found;
}

}  // namespace testing_support
