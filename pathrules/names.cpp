/*
 * A name starting with '.' is hidden, except "." and "..".
 */
#include "pathrules.h"

namespace pathrules {

bool IsDotHidden(const std::string& name) { return !name.empty() && name[0] == '.' && name != "." && name != ".."; }

}  // namespace pathrules
