#include "test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

extern char** environ;

namespace testing_support {

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = stdfs::temp_directory_path() / ("orlanvey-test-" + std::to_string(rd()));
    std::error_code ec;
    if (stdfs::create_directory(path_, ec)) break;
  }
  stdfs::permissions(path_, stdfs::perms::all, stdfs::perm_options::add);
  path_ = stdfs::canonical(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give back permissions a test took away, so everything can be removed.
  for (auto it = stdfs::recursive_directory_iterator(path_, stdfs::directory_options::skip_permission_denied, ec);
       it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_symlink(ec) && it->is_directory(ec)) stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add, ec);
  }
  Run({"chmod", "-R", "u+rwx", path_.string()});
  stdfs::remove_all(path_, ec);
}

stdfs::path TempDir::Write(const std::string& relative, const std::string& content) const {
  stdfs::path p = path_ / relative;
  stdfs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

stdfs::path TempDir::Folder(const std::string& relative) const {
  stdfs::path p = path_ / relative;
  stdfs::create_directories(p);
  return p;
}

namespace {
std::string Slurp(int fd) {
  std::string out;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fd);
  return out;
}
}  // namespace

CommandResult Run(const std::vector<std::string>& argv) {
  // Output goes to temporary files, so that a chatty command cannot block on
  // a full pipe.
  char outName[] = "/tmp/orlanvey-out-XXXXXX";
  char errName[] = "/tmp/orlanvey-err-XXXXXX";
  int outFd = mkstemp(outName);
  int errFd = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  CommandResult result;
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  lseek(outFd, 0, SEEK_SET);
  lseek(errFd, 0, SEEK_SET);
  result.out = Slurp(outFd);
  result.err = Slurp(errFd);
  unlink(outName);
  unlink(errName);
  return result;
}

bool RunsPrivileged() { return geteuid() == 0; }

CommandResult RunAsUnprivileged(const std::function<std::string()>& body) {
  CommandResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    std::string out = body();
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = write(pipeFds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<size_t>(n);
    }
    // _exit: the child must not run the parent's tests' teardown or leak checks.
    _exit(0);
  }
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return result;
  }
  result.out = Slurp(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::vector<std::string> RawNamesWithPython(const std::string& archive) {
  CommandResult r = Run({"python3", READ_ARCHIVE_SCRIPT, "--raw-names", archive});
  EXPECT_EQ(r.exitCode, 0) << "zipfile cannot read " << archive << ": " << r.err;
  std::vector<std::string> names;
  std::istringstream lines(r.out);
  std::string hex;
  while (std::getline(lines, hex)) {
    std::string name;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) name += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    names.push_back(name);
  }
  return names;
}

std::vector<ReadEntry> ReadWithPython(const std::string& archive) {
  CommandResult r = Run({"python3", READ_ARCHIVE_SCRIPT, archive});
  EXPECT_EQ(r.exitCode, 0) << "zipfile cannot read " << archive << ": " << r.err;
  std::vector<ReadEntry> entries;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::string field;
    std::istringstream cols(line);
    while (std::getline(cols, field, '\t')) f.push_back(field);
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
  for (const ReadEntry& e : entries) out[e.name] = e;
  return out;
}

bool SevenZipAccepts(const std::string& archive) {
  CommandResult r = Run({"7zz", "t", "-bd", archive});
  if (r.exitCode != 0) ADD_FAILURE() << "7zz t: " << r.out << r.err;
  return r.exitCode == 0;
}

bool BsdtarAccepts(const std::string& archive) {
  CommandResult list = Run({"bsdtar", "-tf", archive});
  CommandResult extract = Run({"sh", "-c", "bsdtar -xOf \"$1\" > /dev/null", "sh", archive});
  if (list.exitCode != 0 || extract.exitCode != 0) ADD_FAILURE() << "bsdtar: " << list.err << extract.err;
  return list.exitCode == 0 && extract.exitCode == 0;
}

void ExpectAllReadersAccept(const std::string& archive) {
  ReadWithPython(archive);
  EXPECT_TRUE(SevenZipAccepts(archive));
  EXPECT_TRUE(BsdtarAccepts(archive));
}

std::string ReadFile(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t Crc32Of(const std::string& data) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::vector<std::string> TempFilesIn(const stdfs::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : stdfs::directory_iterator(folder))
    if (e.path().extension() == ".tmp") found.push_back(e.path().filename().string());
  return found;
}

}  // namespace testing_support
