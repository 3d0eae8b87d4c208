// orlanvey-cli: the headless front end.  It builds the folder list from its
// arguments and runs the very same batch run as the window, with the
// terminal standing in for the window's services.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/archiving.h"
#include "core/code_module.h"
#include "core/folder_list.h"
#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/program_folders.h"
#include "fs/yield.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFolderFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

const char* const kUsage =
    "Usage: orlanvey-cli -o OUTPUT [--no-verify] [--skip-unchanged] [--subfolders-of DIR]... [--samples]\n"
    "                    [FOLDER]...\n"
    "Writes one ZIP archive per listed folder into OUTPUT, named after the folder.\n"
    "\n"
    "  -o, --output OUTPUT    the folder the archives are written to\n"
    "  FOLDER                 add one folder (the same folder twice is listed once)\n"
    "  --subfolders-of DIR    add every subfolder of DIR, at every depth\n"
    "  --samples              add the three sample folders\n"
    "  --no-verify            do not read each new archive back before it replaces\n"
    "                         the older one\n"
    "  --skip-unchanged       leave an archive that already holds exactly the\n"
    "                         folder's entries (names, sizes, times, modes)\n"
    "  -h, --help             show this help\n"
    "  --version              show the version\n"
    "\n"
    "The list keeps the order of the arguments.  Standard output gets one line per\n"
    "archive written (its path); messages go to standard error.\n"
    "Exit status: 0 all archives made, 1 some folder failed, 2 usage error or\n"
    "missing output folder, 130 interrupted.\n";

// The terminal's answers to the batch run.
class TerminalServices : public core::WindowServices {
 public:
  TerminalServices(std::vector<std::string> folders, std::string output)
      : folders_(std::move(folders)), output_(std::move(output)), progress_(fs::StandardErrorIsTerminal()) {}

  void SetPointer(int16_t) override {}
  void ShowMessage(const std::string& text) override {
    ClearProgress();
    if (text == "The folder does not exist.") {
      missingOutput_ = true;
      std::cerr << "orlanvey-cli: " << output_ << ": " << text << "\n";
      return;
    }
    if (text != "Done." && text != "No folders added.") ++failures_;
    std::cerr << text;
    if (text.empty() || text.back() != '\n') std::cerr << "\n";
  }
  void ShowErrorReport(const std::string& text) override {
    ClearProgress();
    ++failures_;
    std::string shown = text;
    for (char& c : shown)
      if (c == '\r') c = '\n';
    size_t cut;
    while ((cut = shown.find("\n\n\n")) != std::string::npos) shown.erase(cut, 1);
    std::cerr << "Application Error: " << shown << "\n";
  }
  void SetProgress(double) override {}
  void YieldToEvents() override {}
  int64_t FolderCount() override { return static_cast<int64_t>(folders_.size()); }
  std::string FolderAt(int64_t position) override {
    const std::string& folder = folders_.at(static_cast<size_t>(position - 1));
    if (progress_) {
      std::cerr << "\r\033[K" << "[" << position << "/" << folders_.size() << "] " << folder << std::flush;
      shown_ = true;
    }
    return folder;
  }
  std::string OutputFolder() override { return output_; }
  void ArchiveMade(const std::string& path) override {
    ClearProgress();
    std::cout << path << std::endl;
  }

  int failures() const { return failures_; }
  bool missingOutput() const { return missingOutput_; }

 private:
  void ClearProgress() {
    if (shown_) std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
  }

  std::vector<std::string> folders_;
  std::string output_;
  bool progress_;
  bool shown_ = false;
  int failures_ = 0;
  bool missingOutput_ = false;
};

bool IsAbsolute(const std::string& path) {
#ifdef _WIN32
  return path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
#else
  return !path.empty() && path[0] == '/';
#endif
}

// A folder named on the command line, as the folder list holds folders: an
// absolute path without a final separator.
std::string AsListedFolder(const std::string& arg) {
  std::string path = arg;
  if (!path.empty() && !IsAbsolute(path)) path = fs::EnsureFinalSeparator(fs::CurrentFolder()) + path;
  path = fs::CollapseSeparators(path);
  while (path.size() > 1 && path.back() == fs::kNativeSeparator) path.pop_back();
  return path;
}

void OnInterrupt(int) { fs::RequestStop(); }

int Usage(const std::string& problem) {
  std::cerr << "orlanvey-cli: " << problem << "\n" << "Try 'orlanvey-cli --help'.\n";
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  bool haveOutput = false;
  std::vector<std::string> folders;
  uint32_t runFlags = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return kExitOk;
    }
    if (arg == "--version") {
      std::cout << "orlanvey-cli " << ORLANVEY_VERSION << "\n";
      return kExitOk;
    }
    if (arg == "-o" || arg == "--output") {
      if (!value(output)) return Usage(arg + " needs a folder");
      haveOutput = true;
    } else if (arg.rfind("--output=", 0) == 0) {
      output = arg.substr(9);
      haveOutput = true;
    } else if (arg == "--subfolders-of") {
      std::string dir;
      if (!value(dir)) return Usage("--subfolders-of needs a folder");
      for (std::string& item : core::SubfolderItems(AsListedFolder(dir))) folders.push_back(std::move(item));
    } else if (arg == "--samples") {
      for (std::string& item : core::SampleFolders(fs::DataFolder(fs::ApplicationFolder()))) folders.push_back(std::move(item));
    } else if (arg == "--no-verify") {
      runFlags |= core::kEngineNoVerify;
    } else if (arg == "--skip-unchanged") {
      runFlags |= core::kEngineSkipUnchanged;
    } else if (arg == "--") {
      for (++i; i < argc; ++i) {
        std::string item = AsListedFolder(argv[i]);
        if (!core::IsRefusedAsOneFolder(item) && !core::IsInFolderList(folders, item)) folders.push_back(item);
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      std::string item = AsListedFolder(arg);
      if (core::IsRefusedAsOneFolder(item)) {
        std::cerr << "orlanvey-cli: " << arg << " is the root of the file system; it is not listed\n";
        continue;
      }
      if (!core::IsInFolderList(folders, core::OneFolderItem(item))) folders.push_back(core::OneFolderItem(item));
    }
  }
  if (!haveOutput) return Usage("no output folder (-o OUTPUT)");
  if (folders.empty()) return Usage("no folders to archive");

  core::SetEngineRunFlags(runFlags);
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  TerminalServices services(folders, output);
  core::RunBatch(services);
  if (fs::StopRequested()) {
    std::cerr << "orlanvey-cli: interrupted\n";
    return kExitInterrupted;
  }
  if (services.missingOutput()) return kExitUsage;
  return services.failures() > 0 ? kExitFolderFailed : kExitOk;
}
