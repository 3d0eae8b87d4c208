// The entry of orlanvey-cli: the arguments as UTF-8 texts, to RunCli.
#include <string>
#include <vector>

#include "run_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return cli::RunCli(args);
}
