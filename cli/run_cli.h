// orlanvey-cli as a function: the program's entry (main, or wmain on
// Windows) hands it the arguments, UTF-8, without the program name, and
// returns what it returns as the exit status.
#pragma once

#include <string>
#include <vector>

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFolderFailed = 1;
constexpr int kExitUsage = 2;

int RunCli(const std::vector<std::string>& args);

}  // namespace cli
