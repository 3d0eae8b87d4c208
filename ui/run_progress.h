// What the progress bar shows while a run works: at the start of folder i of
// n the share of folders begun, i / n × 100; then, as the engine reports the
// folder's bytes, a move through that folder's share towards the next
// folder's start value.  Its text names the folder, i of n, and the time the
// whole run still needs once that can be estimated ("Photos (2 of 4), 5:40
// left in all"); before then, the time the folder needs ("..., 1:12 left").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

// The bar's value, 0 to 100, for `bytesDone` of `bytesTotal` of folder
// `position` of `count`.  The last folder starts at 100 and stays there.
double RunBarValue(int64_t position, int64_t count, uint64_t bytesDone, uint64_t bytesTotal);

// "0:07", "1:12", "1:02:03": whole seconds, rounded up.
std::string DurationText(double seconds);

// "Photos (2 of 4)", or "Photos (2 of 4), 1:12 left" with the folder's
// time, or "Photos (2 of 4), 5:40 left in all" with the whole run's.
std::string RunBarText(const std::string& folderName, int64_t position, int64_t count,
                       std::optional<double> secondsLeft, bool wholeRun = false);

// The time a folder still needs, from the rate its bytes have come at since
// its first report.  No estimate until enough time has passed to measure one.
class TimeLeftEstimate {
 public:
  // Folder `position` reported `bytesDone` of `bytesTotal` at `nowMs`.
  std::optional<double> Update(int64_t position, int64_t nowMs, uint64_t bytesDone, uint64_t bytesTotal);
  void Reset() { position_ = 0; }

 private:
  int64_t position_ = 0;
  int64_t startMs_ = 0;
  uint64_t startBytes_ = 0;
};

}  // namespace ui
