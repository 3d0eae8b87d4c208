// Running the engine from tests through its C++ core.
#pragma once

#include <string>
#include <vector>

#include "archive.h"
#include "request.h"
#include "test_support.h"

namespace engine_test {

struct Outcome {
  int code = -1;
  std::vector<std::string> messages;
  std::string Text() const {
    std::string all;
    for (const std::string& m : messages) all += m;
    return all;
  }
};

// The names per-folder archiving hands over for `folder`: the placeholder,
// the folder's own pattern and one pattern per subfolder.
inline std::vector<std::string> ProgramNames(const std::string& folder, const std::vector<std::string>& subfolders) {
  std::vector<std::string> names{"querty", folder + "/*.*"};
  for (const std::string& s : subfolders) names.push_back(folder + "/" + s + "/*.*");
  return names;
}

inline Outcome Archive(zp::ArchiveRequest request, const zp::RunHooks& hooks = {}) {
  Outcome outcome;
  zp::Reporter reporter([&](const std::string& m) {
    if (!m.empty()) outcome.messages.push_back(m);
    return true;
  });
  outcome.code = zp::RunArchive(request, reporter, hooks);
  return outcome;
}

inline zp::ArchiveRequest Request(const std::string& archive, std::vector<std::string> names) {
  zp::ArchiveRequest r;
  r.archivePath = archive;
  r.names = std::move(names);
  r.rootDirectory = "/";
  return r;
}

}  // namespace engine_test
