#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "fs/yield.h"
#include "terminal.h"

namespace cli {
namespace {

volatile LONG g_exitCode = 0;
// Set once the program is on its way out, its report written.
HANDLE g_finished = nullptr;

void SignalFinished() {
  if (g_finished != nullptr) SetEvent(g_finished);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // A second event while the run is stopping ends the process the usual way.
  if (g_exitCode != 0) return FALSE;
  InterlockedExchange(&g_exitCode, event == CTRL_C_EVENT ? kExitInterrupted : kExitTerminated);
  fs::RequestStop();
  // Closing the console window, logging off and shutting down end the process
  // as soon as this handler returns; waiting here lets the run stop and write
  // its report and summary first (the system allows a few seconds).
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    if (g_finished != nullptr) WaitForSingleObject(g_finished, INFINITE);
  }
  return TRUE;
}

// WriteFile takes a 32-bit count; longer texts go in pieces of 1 GiB.
constexpr size_t kLargestWrite = size_t{1} << 30;

bool WriteAll(HANDLE handle, const std::string& text, DWORD& failure) {
  size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, kLargestWrite));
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

void InstallStopSignals() {
  g_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atexit(SignalFinished);
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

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

bool ReadHiddenLine(const std::string& prompt, std::string& line, std::string& error) {
  HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) {
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    error = "there is no console to ask for it";
    return false;
  }
  SetConsoleMode(in, (mode | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  DWORD written = 0;
  WriteConsoleA(out, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
  std::wstring wide;
  wchar_t c = 0;
  DWORD got = 0;
  bool ended = false;
  while (ReadConsoleW(in, &c, 1, &got, nullptr) && got == 1) {
    if (c == L'\n') {
      ended = true;
      break;
    }
    if (c != L'\r') wide += c;
  }
  SetConsoleMode(in, mode);
  WriteConsoleA(out, "\r\n", 2, &written, nullptr);
  CloseHandle(in);
  CloseHandle(out);
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  line.assign(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), line.data(), size, nullptr, nullptr);
  SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
  if (!ended) error = "the console closed before the line ended";
  return ended;
}

}  // namespace cli
