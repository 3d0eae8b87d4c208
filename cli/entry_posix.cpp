// POSIX systems hand the arguments over as the bytes of the command line:
// UTF-8 on every system Orlanvey runs on.
#include "entry.h"

int main(int argc, char** argv) { return RunCommandLine(argc, argv); }
