// Where a program finds its engine and data, for a program in <tree>/usr/bin:
// beside it first, then the installed folders under <tree>/usr.
#include "fs/program_folders.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using testing_support::Native;
using testing_support::TempDir;

// One layout of files under a fresh tree and the folders expected for a program in usr/bin.
struct Case {
  const char* what;
  std::vector<std::string> files;  // made under the tree; a final "/" makes a folder
  std::string engineFolder;        // relative to the tree
  std::string dataFolder;
};

// Each case puts marker files beside the program or in the installed folders and checks which
// folder wins for the engine and for the data.
TEST(ProgramFolders, BesideTheProgramFirstThenTheInstalledFolders) {
  const Case cases[] = {
      {"build tree or Windows: everything beside the program",
       {"usr/bin/libzip32.so", "usr/bin/Samples/1/", "usr/lib/orlanvey/libzip32.so", "usr/share/orlanvey/Samples/"},
       "usr/bin", "usr/bin"},
      {"installed tree", {"usr/lib/orlanvey/libzip32.so", "usr/share/orlanvey/Splash/orlanvey.png"},
       "usr/lib/orlanvey", "usr/share/orlanvey"},
      {"the pointer alone beside the program keeps the data there",
       {"usr/bin/HAND-M.CUR", "usr/share/orlanvey/Samples/"}, "usr/bin", "usr/bin"},
      {"the notice picture alone beside the program keeps the data there",
       {"usr/bin/Splash/", "usr/share/orlanvey/Samples/"}, "usr/bin", "usr/bin"},
      {"nothing anywhere: the application folder, named in any failure", {"usr/bin/"}, "usr/bin", "usr/bin"},
      {"an engine folder without the engine is passed over", {"usr/lib/orlanvey/other.so"}, "usr/bin", "usr/bin"},
      {"another program's library folder is not the engine's", {"usr/lib/libzip32.so"}, "usr/bin", "usr/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree per case keeps one case's files out of the next.
    TempDir tree;
    // usr/bin always exists, since the program's folder is the fallback answer in several cases.
    tree.Folder("usr/bin");
    for (const std::string& file : c.files) {
      // A path ending in '/' becomes an empty folder; any other path becomes a file holding "x".
      if (file.back() == '/') tree.Folder(file);
      else tree.Write(file, "x");
    }
    std::string app = Native(tree.str() + "/usr/bin");
    // The library name is passed in, so a folder qualifies for the engine only when it holds that
    // exact file.
    EXPECT_EQ(fs::EngineFolder(app, "libzip32.so"), Native(tree.str() + "/" + c.engineFolder));
    EXPECT_EQ(fs::DataFolder(app), Native(tree.str() + "/" + c.dataFolder));
  }
}

}  // namespace
