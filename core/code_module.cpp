#include "code_module.h"

#include <cctype>
#include <map>
#include <mutex>

#include "engine/zip32.h"
#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/program_folders.h"
#include "fs/yield.h"
#include "library.h"

namespace core {
namespace {

#ifdef _WIN32
constexpr const char* kEngineFileName = "zip32.dll";
constexpr bool kFoldRootCase = true;
#else
constexpr const char* kEngineFileName = "libzip32.so";
constexpr bool kFoldRootCase = false;
#endif

std::string& MessageText() {
  static std::string text;
  return text;
}

struct EngineLink {
  std::string path;
  SharedLibrary library;
  std::string loadError;
  bool tried = false;
};

// One link per library path: a library, once loaded, stays for the process.
EngineLink& Link() {
  static std::map<std::string, EngineLink> links;
  std::string path = EngineLibraryPath();
  EngineLink& link = links[path];
  if (!link.tried) {
    link.tried = true;
    link.path = path;
    link.library.Load(path, link.loadError);
  }
  return link;
}

static_assert(kEngineNoVerify == ZP_RUN_NO_VERIFY && kEngineSkipUnchanged == ZP_RUN_SKIP_UNCHANGED,
              "the binding's run flags are the engine's");

uint32_t& RunFlags() {
  static uint32_t flags = 0;
  return flags;
}

std::string& LibraryPathOverride() {
  static std::string path;
  return path;
}

template <class Fn>
Fn FindCall(EngineLink& link, const char* name, std::string& error) {
  return reinterpret_cast<Fn>(link.library.Find(name, error));
}

}  // namespace

std::string EngineLibraryPath() {
  if (!LibraryPathOverride().empty()) return LibraryPathOverride();
  return fs::EnsureFinalSeparator(fs::EngineFolder(fs::ApplicationFolder(), kEngineFileName)) + kEngineFileName;
}

void SetEngineLibraryPath(const std::string& path) { LibraryPathOverride() = path; }

std::string EngineMessageText() { return MessageText(); }

void SetEngineRunFlags(uint32_t flags) { RunFlags() = flags; }

std::string RootDirectoryForEngine(const std::string& root, bool foldCase) {
  std::string out = root;
  if (foldCase)
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

int32_t EnginePrint(const char* buffer, int32_t length) {
  // At most 4097 bytes: up to the first NUL, the given length, or position 4096.
  std::string text;
  for (int32_t i = 0; buffer != nullptr && i < length && i <= 4096; ++i) {
    if (buffer[i] == '\0') break;
    text += buffer[i];
  }
  fs::YieldToEvents();
  MessageText() += text;
  // A window being closed asks the engine to stop.
  return fs::YieldToEvents() ? 0 : 1;
}

int32_t EnginePassword(char*, int32_t, const char*, const char*) { return 1; }

char* EngineComment(char* comment) { return comment; }

int32_t ZipWithEngine(int32_t count, std::string& archiveName, std::vector<std::string>& names,
                      const EngineOptions& o) {
  MessageText().clear();
  ZpCallbacks callbacks{&EnginePrint, &EnginePassword, &EngineComment, nullptr};
  std::string root = RootDirectoryForEngine(o.rootDirectory, kFoldRootCase);
  ZpOptions options{};
  options.encrypt = o.encrypt;
  options.systemAndHidden = o.systemAndHidden;
  options.noFolderEntries = o.noFolderEntries;
  options.verbose = o.verbose;
  options.quiet = o.quiet;
  options.crlfToLf = o.crlfToLf;
  options.lfToCrlf = o.lfToCrlf;
  options.ignorePaths = o.ignorePaths;
  options.recurse = o.recurse;
  options.grow = o.grow;
  options.forceShortNames = o.forceShortNames;
  options.move = o.move;
  options.deleteEntries = o.deleteEntries;
  options.update = o.update;
  options.freshen = o.freshen;
  options.level = 0;
  options.date = nullptr;
  options.rootDirectory = root.c_str();

  EngineLink& link = Link();
  if (!link.library.Loaded()) {
    MessageText() = "The zip engine could not be loaded from " + link.path + ": " + link.loadError + "\n";
    return kEngineUnavailable;
  }
  // Each call is looked up; the first one missing is named.
  std::string error;
  auto init = FindCall<int32_t(ZP_CALL*)(const ZpCallbacks*)>(link, "ZpInit", error);
  auto setOptions = init ? FindCall<int32_t(ZP_CALL*)(ZpOptions*)>(link, "ZpSetOptions", error) : nullptr;
  auto archive = setOptions ? FindCall<int32_t(ZP_CALL*)(int32_t, char*, char**)>(link, "ZpArchive", error) : nullptr;
  // Run flags need the extended call; without them the plain one is used.
  using ArchiveEx = int32_t(ZP_CALL*)(int32_t, char*, char**, ZpRunRecord*);
  auto archiveEx = archive && RunFlags() != 0 ? FindCall<ArchiveEx>(link, "ZpArchiveEx", error) : nullptr;
  if (archive == nullptr || (RunFlags() != 0 && archiveEx == nullptr)) {
    MessageText() = "The zip engine " + link.path + " cannot be used: " + error + "\n";
    return kEngineUnavailable;
  }
  init(&callbacks);
  setOptions(&options);
  // The engine takes NUL-terminated texts by address; it only reads them.
  std::vector<char> nameBuffer(archiveName.begin(), archiveName.end());
  nameBuffer.push_back('\0');
  std::vector<char*> table;
  table.reserve(names.size() + 1);
  for (std::string& name : names) table.push_back(name.data());
  table.push_back(nullptr);
  ZpRunRecord run{};
  run.size = sizeof run;
  run.version = ZP_RUN_RECORD_VERSION;
  run.flags = RunFlags();
  int32_t result = archiveEx != nullptr ? archiveEx(count, nameBuffer.data(), table.data(), &run)
                                        : archive(count, nameBuffer.data(), table.data());
  archiveName = std::string(nameBuffer.data());
  return result;
}

}  // namespace core
