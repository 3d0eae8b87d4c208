// Sizes and durations as the terminal shows them.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// "512 B", "1.5 KiB", "12.3 MiB", "2.0 GiB".
std::string ByteText(uint64_t bytes);
// "0:07", "12:34", "1:02:03" (whole seconds, rounded up so 0.2 s reads 0:01).
std::string ClockText(double seconds);
// "0.4 s", "12.3 s", "1:02:03".
std::string DurationText(double seconds);

}  // namespace cli
