/*
 * Works out what the run's progress bar shows and how long a folder still needs. RunBarValue
 * places the bar inside the current folder's share. RunBarText builds the label, adding a time
 * from DurationText when one is given. TimeLeftEstimate keeps the current folder's starting time
 * and byte count between calls, so it has to be fed each report in the order they arrive.
 */
#include "run_progress.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

class RunProgressTexts {
  Q_DECLARE_TR_FUNCTIONS(RunProgressTexts)
};

constexpr double kFull = 100.0;
// The rate of the first moments is mostly the engine starting up; a time
// measured over less than this would jump about.
constexpr int64_t kMeasureAtLeastMs = 2000;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

std::string TwoDigits(int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

double RunBarValue(int64_t position, int64_t count, uint64_t bytesDone, uint64_t bytesTotal) {
  if (count <= 0) return 0;
  // Example for folder 1 of 4 with 300 of 600 bytes done: start is 25, next is 50 and done is 0.5,
  // so the value is 37.5. A bytesTotal of 0 leaves the bar at start.
  double start = static_cast<double>(position) / static_cast<double>(count) * kFull;
  double next = std::min(kFull, static_cast<double>(position + 1) / static_cast<double>(count) * kFull);
  double done = bytesTotal == 0 ? 0 : std::min(1.0, static_cast<double>(bytesDone) / static_cast<double>(bytesTotal));
  return std::clamp(start + (next - start) * done, 0.0, kFull);
}

std::string DurationText(double seconds) {
  // Negative seconds count as 0, and fractions round up: 61.2 becomes 62, shown as "1:02". 3723
  // splits into 1 hour, 2 minutes and 3 seconds, shown as "1:02:03".
  int64_t whole = static_cast<int64_t>(std::ceil(std::max(0.0, seconds)));
  int64_t hours = whole / kSecondsPerHour;
  int64_t minutes = whole % kSecondsPerHour / kSecondsPerMinute;
  int64_t rest = whole % kSecondsPerMinute;
  if (hours > 0) return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(rest);
  return std::to_string(minutes) + ":" + TwoDigits(rest);
}

std::string RunBarText(const std::string& folderName, int64_t position, int64_t count,
                       std::optional<double> secondsLeft, bool wholeRun) {
  // All arguments in one pass, so a "%2" in a folder's name is never read
  // as a place for the next one.
  QString text = RunProgressTexts::tr("%1 (%2 of %3)")
                     .arg(QString::fromStdString(folderName), QString::number(position), QString::number(count));
  if (secondsLeft) {
    QString left = QString::fromStdString(DurationText(*secondsLeft));
    text = wholeRun ? RunProgressTexts::tr("%1, %2 left in all").arg(text, left)
                    : RunProgressTexts::tr("%1, %2 left").arg(text, left);
  }
  return text.toStdString();
}

std::optional<double> TimeLeftEstimate::Update(int64_t position, int64_t nowMs, uint64_t bytesDone,
                                               uint64_t bytesTotal) {
  // A change of folder, or a byte count that went down, restarts the measurement from this report,
  // with no estimate yet.
  if (position != position_ || bytesDone < startBytes_) {
    position_ = position;
    startMs_ = nowMs;
    startBytes_ = bytesDone;
    return std::nullopt;
  }
  int64_t elapsedMs = nowMs - startMs_;
  uint64_t measured = bytesDone - startBytes_;
  // Stopping here once bytesDone reaches bytesTotal also keeps the unsigned subtraction below from
  // wrapping.
  if (elapsedMs < kMeasureAtLeastMs || measured == 0 || bytesDone >= bytesTotal) return std::nullopt;
  double bytesPerMs = static_cast<double>(measured) / static_cast<double>(elapsedMs);
  // Example: 1,000,000 bytes in 4000 ms is 250 bytes per ms, so 3,000,000 bytes left takes 12000
  // ms, or 12 seconds.
  return static_cast<double>(bytesTotal - bytesDone) / bytesPerMs / 1000.0;
}

}  // namespace ui
