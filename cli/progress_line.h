// The progress line on standard error: the folder, i of n, its bytes done of
// its total, the speed and the time left, redrawn in place at most ten times
// a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace cli {

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  // `columns` is the terminal's width (0: unknown, 80 is assumed).
  ProgressLine(bool enabled, int columns);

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
};

}  // namespace cli
