// The entry of orlanvey-cli on Windows.  `main` would get the arguments in
// the ANSI code page, where a name outside that page is already lost; wmain
// gets them as UTF-16, and they go on to RunCli as UTF-8 like every path in
// the program.  A console is switched to the UTF-8 code page, so that the
// UTF-8 names the program writes show as the characters they are, and to
// escape-sequence mode for the progress line's "erase to the end of the line";
// both are the console's, shared with the shell that started the program, so
// they are put back as they were when the program ends.  Pipes and files get
// the bytes as written, lines ending in "\n" alone.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run_cli.h"
#include "wide_text_windows.h"

namespace {

UINT g_outputCodePage = 0;
HANDLE g_console = INVALID_HANDLE_VALUE;
DWORD g_consoleMode = 0;
bool g_modeChanged = false;

void RestoreConsole() {
  if (g_outputCodePage != 0) SetConsoleOutputCP(g_outputCodePage);
  if (g_modeChanged) SetConsoleMode(g_console, g_consoleMode);
}

void PrepareConsole() {
  g_outputCodePage = GetConsoleOutputCP();  // 0 without a console
  g_console = GetStdHandle(STD_ERROR_HANDLE);
  if (GetConsoleMode(g_console, &g_consoleMode) && !(g_consoleMode & ENABLE_VIRTUAL_TERMINAL_PROCESSING))
    g_modeChanged = SetConsoleMode(g_console, g_consoleMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  // Also on the way out through exit() and a closed console window.
  std::atexit(RestoreConsole);
  if (g_outputCodePage != 0) SetConsoleOutputCP(CP_UTF8);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  PrepareConsole();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(pathrules::Narrow(argv[i]));
  return cli::RunCli(args);
}
