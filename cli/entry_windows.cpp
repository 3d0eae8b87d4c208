// Windows hands `main` its arguments in the ANSI code page, where a name
// outside that page is already lost; wmain gets them as UTF-16, and they go on
// as UTF-8 like every path in the program.
//
// Output: standard output and error are put in binary mode, so lines end in
// "\n" as on every other system and a script reading a pipe sees exactly the
// bytes written; a console is switched to the UTF-8 code page, so the UTF-8
// names the program prints show as the characters they are.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "entry.h"
#include "fs/wide_text_windows.h"

int wmain(int argc, wchar_t** wargv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(fs::Narrow(wargv[i]));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunCommandLine(argc, argv.data());
}
