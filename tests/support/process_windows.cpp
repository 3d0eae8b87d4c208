// Running programs from the tests on Windows: CreateProcessW with output
// through temporary files.  Under Wine the machine's own tools are Linux
// programs: Wine starts them but gives back no process handle and so no exit
// status, so a small shell script runs the tool and writes its output and
// exit status into files that the test waits for.
#include <windows.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "fs/wide_text_windows.h"
#include "test_support.h"

namespace testing_support {
namespace {

// How long a tool may take before the test gives up on it.
constexpr auto kToolDeadline = std::chrono::minutes(10);
// How often the test checks for the status file while a tool runs under Wine.
constexpr auto kToolPoll = std::chrono::milliseconds(10);

// One argument as CommandLineToArgvW reads it back.
std::wstring Quote(const std::wstring& arg) {
  // An argument without space, tab or quote needs no quoting; an empty one is quoted so it still
  // counts as an argument.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes stay literal unless a quote follows them; then each is doubled and one more
    // escapes the quote, so the text a\"b becomes "a\\\"b".
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

std::wstring CommandLine(const std::vector<std::string>& argv) {
  std::wstring line;
  // Each argument is widened from UTF-8, quoted, and joined to the others by single spaces.
  for (const std::string& a : argv) line += (line.empty() ? L"" : L" ") + Quote(fs::Wide(a));
  return line;
}

// Random names are tried until create_directory makes a new folder, so each run gets a folder no
// other run uses.
stdfs::path FreshFolder() {
  std::random_device rd;
  for (;;) {
    stdfs::path p = stdfs::temp_directory_path() / ("orlanvey-run-" + std::to_string(rd()));
    std::error_code ec;
    if (stdfs::create_directory(p, ec)) return p;
  }
}

HANDLE InheritableFile(const stdfs::path& path, DWORD access, DWORD disposition) {
  // The handles are made inheritable so that CreateProcessW, with inheritance on, can pass them to
  // the child as its standard handles.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

using UnixNameFn = char*(CDECL*)(const wchar_t*);
using DosNameFn = wchar_t*(CDECL*)(const char*);

// Null where kernel32 has no such export, which the callers take to mean the test is not running
// under Wine.
UnixNameFn WineUnixName() {
  return reinterpret_cast<UnixNameFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  // Inside single quotes only the quote itself is special, so each ' closes the quote, adds an
  // escaped one and reopens: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

CommandResult Run(const std::vector<std::string>& argv, const std::string& workingFolder) {
  CommandResult result;
  stdfs::path folder = FreshFolder();
  // Output goes to files in a fresh folder; they are read back after the child ends, then removed
  // with the folder.
  HANDLE out = InheritableFile(folder / "out", GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = InheritableFile(folder / "err", GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE in = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::wstring program = fs::Wide(argv.at(0));
  std::wstring line = CommandLine(argv);
  std::wstring folder16 = fs::Wide(workingFolder);
  // Passing the program name means CreateProcessW does no search for it, so argv[0] must be a full
  // path; TRUE passes the inheritable handles on.
  if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     workingFolder.empty() ? nullptr : folder16.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    // A failed start is reported in err and leaves exitCode at its default; the err file is still
    // read and appended below.
    result.err = "cannot start " + argv.at(0) + ": error " + std::to_string(GetLastError());
  }
  CloseHandle(out);
  CloseHandle(err);
  CloseHandle(in);
  // The handles are closed first, so everything written is in the files before they are read.
  result.out = ReadFile(folder / "out");
  result.err += ReadFile(folder / "err");
  std::error_code ec;
  stdfs::remove_all(folder, ec);
  return result;
}

std::string ToolPath(const std::string& path) {
  UnixNameFn unixName = WineUnixName();
  if (unixName == nullptr) return path;
  // The name comes back on the process heap, so it is copied and then freed here.
  char* name = unixName(fs::Wide(path).c_str());
  if (name == nullptr) return path;
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

CommandResult RunTool(const std::vector<std::string>& argv) {
  if (WineUnixName() == nullptr) return Run(argv);
  auto dosName = reinterpret_cast<DosNameFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  // The Windows-side name of /bin/sh lets CreateProcessW start the Linux shell; it is freed at the
  // end.
  wchar_t* shell = dosName("/bin/sh");
  CommandResult result;
  if (shell == nullptr) {
    result.err = "no /bin/sh to start " + argv.at(0) + " with";
    return result;
  }
  stdfs::path folder = FreshFolder();
  std::string unixFolder = ToolPath(Utf8(folder));
  std::string command;
  for (const std::string& a : argv) command += ShellQuote(a) + " ";
  // The script runs the command from / with no input, sends its output to out and err, and writes
  // the exit status to status.part before renaming it, so the test never reads a status that is
  // only partly written.
  std::ofstream(folder / "run.sh", std::ios::binary)
      << "PATH=/usr/local/bin:/usr/bin:/bin; export PATH\n"
      << "cd / && " << command << "</dev/null >" << ShellQuote(unixFolder + "/out") << " 2>"
      << ShellQuote(unixFolder + "/err") << "\n"
      << "echo $? >" << ShellQuote(unixFolder + "/status.part") << " && mv " << ShellQuote(unixFolder + "/status.part")
      << " " << ShellQuote(unixFolder + "/status") << "\n";
  // The shell reads Unix names, so the script is given by its converted path.
  std::wstring line = L"sh " + Quote(fs::Wide(unixFolder + "/run.sh"));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(shell, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    result.err = "cannot start /bin/sh: error " + std::to_string(GetLastError());
  } else {
    // Any handles are closed at once; the end of the run is learned only from the status file.
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    auto deadline = std::chrono::steady_clock::now() + kToolDeadline;
    while (!stdfs::exists(folder / "status") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(kToolPoll);
    std::string status = ReadFile(folder / "status");
    // No status by the deadline gives exitCode -1, and a note is appended to err below.
    result.exitCode = status.empty() ? -1 : std::stoi(status);
    result.out = ReadFile(folder / "out");
    result.err = ReadFile(folder / "err");
    if (status.empty()) result.err += argv.at(0) + " gave no exit status in time";
  }
  HeapFree(GetProcessHeap(), 0, shell);
  std::error_code ec;
  stdfs::remove_all(folder, ec);
  return result;
}

std::string WhyNoStopSignals() {
  return "Ctrl+C and Ctrl+Break reach only programs that share the test's console; the tests start programs "
         "without one";
}
std::string WhyNoFullDevice() { return "Windows has no device that is always full, like /dev/full"; }
std::string WhyNoPseudoTerminal() { return "a pseudo-terminal comes from script(1), a POSIX tool"; }

// Stop signals have no counterpart here (WhyNoStopSignals), so a default result comes back.
StoppedRun RunStoppedAfterFirstLine(const std::vector<std::string>&, StopSignal, const stdfs::path&) {
  return StoppedRun{};
}

// Windows has no always-full device (WhyNoFullDevice), so a default result comes back.
CommandResult RunWithFailingOutput(const std::vector<std::string>&, FailingOutput) { return CommandResult{}; }

bool RunsPrivileged() { return false; }

// Windows has no fork; the tests that need an unprivileged user are skipped
// there (WhyNoPosixModes), so the body runs here as the test's own user.
CommandResult RunAsUnprivileged(const std::function<std::string()>& body) {
  CommandResult result;
  result.out = body();
  result.exitCode = 0;
  return result;
}

stdfs::path RunningProgram() {
  wchar_t buffer[32768];
  DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  // GetModuleFileNameW returns the number of characters copied, used as the length; the buffer
  // fits the longest extended-length path.
  return stdfs::path(std::wstring(buffer, n));
}

}  // namespace testing_support
