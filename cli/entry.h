// The program's arguments as UTF-8 text, whatever form the system hands them
// in: entry_posix.cpp and entry_windows.cpp hold the system's own entry point
// and call RunCommandLine.
#pragma once

// Runs orlanvey-cli with `argv` in UTF-8 (argv[argc] is null); returns the
// exit status.
int RunCommandLine(int argc, char** argv);
