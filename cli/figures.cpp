/*
 * Formats byte counts in binary units and time spans as clock text or seconds, for terminal
 * messages. DurationText hands anything of a minute or more to ClockText.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace cli {
namespace {
constexpr double kUnitStep = 1024.0;
constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
}  // namespace

std::string ByteText(uint64_t bytes) {
  if (bytes < kUnitStep) return std::to_string(bytes) + " B";
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  // The unit stops at PiB, so larger counts show as a bigger PiB figure. Example: 1536 divides
  // once and gives "1.5 KiB".
  while (value >= kUnitStep && unit + 1 < std::size(kUnits)) {
    value /= kUnitStep;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string ClockText(double seconds) {
  // Negative values count as 0, and fractions round up. Example: 3723.2 becomes 3724, printed as
  // "1:02:04".
  long long whole = static_cast<long long>(std::ceil(std::max(0.0, seconds)));
  char text[32];
  if (whole >= kSecondsPerHour)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / kSecondsPerHour,
                  (whole % kSecondsPerHour) / kSecondsPerMinute, whole % kSecondsPerMinute);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / kSecondsPerMinute, whole % kSecondsPerMinute);
  return text;
}

std::string DurationText(double seconds) {
  if (seconds >= kSecondsPerMinute) return ClockText(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

}  // namespace cli
