#include <windows.h>

#include "fs/yield.h"
#include "terminal.h"

namespace cli {
namespace {

constexpr int kExitInterrupted = 130;  // as after SIGINT on Linux
constexpr int kExitTerminated = 143;   // as after SIGTERM on Linux

volatile LONG g_exitCode = 0;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // A second event while the run is stopping ends the process the usual way.
  if (g_exitCode != 0) return FALSE;
  InterlockedExchange(&g_exitCode, event == CTRL_C_EVENT ? kExitInterrupted : kExitTerminated);
  fs::RequestStop();
  return TRUE;
}

bool WriteAll(HANDLE handle, const std::string& text, DWORD& failure) {
  size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    DWORD chunk = static_cast<DWORD>(text.size() - done > (1u << 30) ? (1u << 30) : text.size() - done);
    if (!WriteFile(handle, text.data() + done, chunk, &written, nullptr) || written == 0) {
      failure = GetLastError();
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void InstallStopSignals() { SetConsoleCtrlHandler(&OnConsoleEvent, TRUE); }

int StopSignalExitCode() { return static_cast<int>(g_exitCode); }

bool WriteStandardOutput(const std::string& text, std::string& error) {
  DWORD failure = 0;
  if (WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text, failure)) return true;
  error = "error " + std::to_string(failure);
  return false;
}

void WriteStandardError(const std::string& text) {
  DWORD failure = 0;
  WriteAll(GetStdHandle(STD_ERROR_HANDLE), text, failure);
}

}  // namespace cli
