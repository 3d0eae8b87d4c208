// What orlanvey-cli needs from the terminal and the process: the width of
// the terminal, stop signals, and writes to standard output and error that
// report their failures.
#pragma once

#include <string>

namespace cli {

// The terminal's width in columns, or 0 when standard error is no terminal.
int TerminalColumns();

// From now on SIGINT and SIGTERM (Ctrl+C and Ctrl+Break, closing the
// console on Windows) ask the run to stop at its next yield; a second one
// ends the process at once.  A closed pipe on standard output becomes a
// write error instead of ending the process.
void InstallStopSignals();
// The exit codes of a run ended by a stop signal, as a shell gives them
// (128 + the signal's number); Windows' console events end with the same.
constexpr int kExitInterrupted = 130;  // SIGINT, Ctrl+C
constexpr int kExitTerminated = 143;   // SIGTERM, Ctrl+Break, a closed console
// kExitInterrupted or kExitTerminated once a stop signal came, else 0.
int StopSignalExitCode();

// Writes the whole text to standard output at once; false with the reason
// when it cannot be written (a full disk, a closed pipe).
bool WriteStandardOutput(const std::string& text, std::string& error);
// Writes to standard error; nothing can be done when that fails.
void WriteStandardError(const std::string& text);

// Shows `prompt` on the terminal and reads one line without showing what is
// typed (the controlling terminal on Linux, the console on Windows).  False
// with the reason when there is no terminal to ask.
bool ReadHiddenLine(const std::string& prompt, std::string& line, std::string& error);

}  // namespace cli
