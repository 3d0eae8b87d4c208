// The entry of orlanvey-cli on Windows.  `main` would get the arguments in
// the ANSI code page, where a name outside that page is already lost; wmain
// gets them as UTF-16, and they go on to RunCli as UTF-8 like every path in
// the program.  A console is switched to the UTF-8 code page, so that the
// UTF-8 names the program writes show as the characters they are; pipes and
// files get the bytes as written, lines ending in "\n" alone.
#include <windows.h>

#include <string>
#include <vector>

#include "fs/wide_text_windows.h"
#include "run_cli.h"

int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(fs::Narrow(argv[i]));
  return cli::RunCli(args);
}
