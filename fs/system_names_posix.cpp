/*
 * POSIX answers: path text stays unchanged and letter case distinguishes names.
 */
#include "system_names.h"

namespace fs {

std::string ToNativeSeparators(const std::string& path) { return path; }

bool NamesIgnoreCase() { return false; }

}  // namespace fs
