#include <unistd.h>

#include <cerrno>
#include <climits>

#include "pathrules.h"

namespace pathrules {

std::string CurrentFolder() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // A folder deeper than the buffer: try again with a larger one.
    if (errno != ERANGE) return kUnknownCurrentFolder;
    buffer.resize(buffer.size() * 2);
  }
  return buffer.c_str();
}

}  // namespace pathrules
