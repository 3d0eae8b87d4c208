#include "walker.h"

#include "listing.h"
#include "path_text.h"
#include "yield.h"

namespace fs {

void CollectSubfolders(std::string folder, std::vector<std::string>& into, char sep) {
  if (sep == '\0') sep = kNativeSeparator;
  std::vector<std::string> level;
  // Each folder's listing is read to its end before any subfolder is walked.
  FolderListing listing;
  std::string name = listing.Start(folder, kAttrFolder);
  if (!YieldToEvents()) return;
  while (!name.empty()) {
    if (!YieldToEvents()) return;
    if (name != "." && name != "..") {
      std::string path = folder + name;
      uint32_t attributes = 0;
      // An entry whose attributes cannot be read, a file, or a link is not
      // a subfolder to collect.
      if (FileAttributes(path, attributes) && (attributes & kAttrFolder) && !(attributes & kAttrLink))
        level.push_back(CollapseSeparators(path + sep, sep));
    }
    name = listing.Next();
  }
  for (const std::string& sub : level) {
    CollectSubfolders(sub, into, sep);
    if (StopRequested()) return;
  }
  for (const std::string& sub : level) {
    if (!YieldToEvents()) return;
    into.push_back(sub);
  }
}

}  // namespace fs
