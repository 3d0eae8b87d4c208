// The progress line on standard error: i of n, the whole run's percent, the
// folder, and the bytes done of the total, the speed and the time left: the
// whole run's once the listed folders' sizes are summed (beside the run),
// the folder's until then.  Redrawn in place at most ten times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/run_estimate.h"

namespace cli {

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  // `columns` is the terminal's width (0: unknown, 80 is assumed).
  ProgressLine(bool enabled, int columns);

  // The run begins: the folders' sizes start to be summed.
  void StartRun(const std::vector<std::string>& folders, Clock::time_point now);
  void Start(int64_t position, int64_t count, const std::string& folder, Clock::time_point now);
  void Update(uint64_t bytesDone, uint64_t bytesTotal, Clock::time_point now);
  // Removes the line, so that other text starts at the left margin.
  void Clear();

  // The line for the figures so far, fitted to the width.
  std::string Text(Clock::time_point now) const;

 private:
  void Draw(Clock::time_point now);

  bool enabled_;
  size_t width_;
  bool shown_ = false;
  bool drawnOnce_ = false;
  Clock::time_point lastDraw_{};
  int64_t position_ = 0;
  int64_t count_ = 0;
  std::string name_;
  Clock::time_point folderStart_{};
  uint64_t done_ = 0;
  uint64_t total_ = 0;
  Clock::time_point runStart_{};
  core::RunEstimate estimate_;
  std::optional<core::RunStanding> whole_;
};

}  // namespace cli
