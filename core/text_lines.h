// Engine text comes as lines, each ending in a line break; the places that
// show it, filter it or fold it into one report field split it here.
#pragma once

#include <string>
#include <vector>

namespace core {

// The lines of `text`, each with its line break; the last one without when
// the text does not end in a break.  Empty text has no lines.
std::vector<std::string> LinesOf(const std::string& text);
// A line without its final "\n" or "\r\n".
std::string WithoutBreak(std::string line);

}  // namespace core
