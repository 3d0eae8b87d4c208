/*
 * Writes a WallClock as ISO 8601 text with its UTC offset.
 */
#include <cstdio>
#include <cstdlib>

#include "file_helpers.h"

namespace fs {

std::string IsoText(const WallClock& c) {
  // The sign is printed apart from the magnitude: -330 gives -05:30.
  int offset = std::abs(c.offsetMinutes);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", c.year, c.month, c.day, c.hour,
                c.minute, c.second, c.offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

}  // namespace fs
