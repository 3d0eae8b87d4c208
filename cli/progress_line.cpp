/*
 * Draws a one-line progress display on standard error. Start and Update record the folder and its
 * bytes, ask the run estimate for the whole run's standing, and call Draw, which throttles redraws
 * and writes the line from Text after a clear code. Text uses the whole-run figures when the
 * estimate gives them, otherwise the folder's. It then fits the folder name into the width that is
 * left.
 */
#include "progress_line.h"

#include <algorithm>

#include "figures.h"
#include "fs/path_text.h"
#include "pathrules.h"
#include "terminal.h"

namespace cli {
namespace {

constexpr size_t kAssumedColumns = 80;
constexpr const char* kClearLine = "\r\033[K";
constexpr const char* kElision = "...";
// A speed measured over less than this says little.
constexpr double kMinimumSecondsForSpeed = 0.2;

// Keeps the start and the end of a long name: both tell folders apart.
std::string ElideMiddle(const std::string& text, size_t room) {
  if (text.size() <= room) return text;
  std::string dots = kElision;
  // With no room beyond the dots, the name is simply cut to room bytes.
  if (room <= dots.size()) return text.substr(0, room);
  size_t keep = room - dots.size();
  // A 20-byte name in room 10 keeps 7 bytes: 4 before the dots and 3 after. Moving a cut off
  // continuation bytes only shortens the result.
  size_t head = (keep + 1) / 2;
  // Never cut inside a UTF-8 sequence.
  while (head > 0 && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80) --head;
  size_t tailStart = text.size() - (keep - head);
  while (tailStart < text.size() && (static_cast<unsigned char>(text[tailStart]) & 0xC0) == 0x80) ++tailStart;
  return text.substr(0, head) + dots + text.substr(tailStart);
}

int64_t Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace

// Zero or a negative width gives 80 columns, so width_ is at least 1 and width_ - 1 in Text cannot
// wrap.
ProgressLine::ProgressLine(bool enabled, int columns)
    : enabled_(enabled), width_(columns > 0 ? static_cast<size_t>(columns) : kAssumedColumns) {}

void ProgressLine::StartRun(const std::vector<std::string>& folders, Clock::time_point now) {
  runStart_ = now;
  if (enabled_) estimate_.Start(folders, 0);
}

void ProgressLine::Start(int64_t position, int64_t count, const std::string& folder, Clock::time_point now) {
  position_ = position;
  count_ = count;
  name_ = pathrules::EscapeForDisplay(fs::LastPathPart(folder));
  folderStart_ = now;
  // Counts are reset, so Text uses the folder count until Update reports sizes.
  done_ = 0;
  total_ = 0;
  whole_ = estimate_.Update(position_, Milliseconds(now - runStart_), 0, 0);
  Draw(now);
}

void ProgressLine::Update(uint64_t bytesDone, uint64_t bytesTotal, Clock::time_point now) {
  done_ = bytesDone;
  total_ = bytesTotal;
  whole_ = estimate_.Update(position_, Milliseconds(now - runStart_), bytesDone, bytesTotal);
  Draw(now);
}

std::string ProgressLine::Text(Clock::time_point now) const {
  // The whole run's share; until the sizes are known, the folders done and
  // the share of the one at work.
  double folderShare = total_ == 0 ? 0 : std::min(1.0, static_cast<double>(done_) / static_cast<double>(total_));
  // Without the run's standing, folder 2 of 5 at half done gives (1 + 0.5) / 5 = 30%.
  double fraction = whole_ ? whole_->fraction
                           : count_ <= 0 ? 0 : (static_cast<double>(position_ - 1) + folderShare) / static_cast<double>(count_);
  std::string percent = std::to_string(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100));
  std::string counter = "[" + std::to_string(position_) + "/" + std::to_string(count_) + "] " +
                        std::string(3 - std::min<size_t>(3, percent.size()), ' ') + percent + "% ";
  std::string figures;
  if (whole_ && whole_->bytesTotal > 0) {
    figures = "  " + ByteText(whole_->bytesDone) + " of " + ByteText(whole_->bytesTotal);
    double seconds = std::chrono::duration<double>(now - runStart_).count();
    if (whole_->secondsLeft && seconds > 0) {
      figures += "  " + ByteText(static_cast<uint64_t>(static_cast<double>(whole_->bytesDone) / seconds)) + "/s";
      figures += "  " + ClockText(*whole_->secondsLeft) + " left";
    } else {
      figures += "  --:-- left";
    }
  } else if (total_ > 0) {
    figures = "  " + ByteText(done_) + " of " + ByteText(total_);
    double seconds = std::chrono::duration<double>(now - folderStart_).count();
    // 50 MB done in 2 s is 25 MB/s, so 100 MB still to go shows 4 s left.
    if (seconds >= kMinimumSecondsForSpeed && done_ > 0) {
      double speed = static_cast<double>(done_) / seconds;
      figures += "  " + ByteText(static_cast<uint64_t>(speed)) + "/s";
      figures += "  " + ClockText(static_cast<double>(total_ - done_) / speed) + " left";
    } else {
      figures += "  --:-- left";
    }
  }
  // The last column stays free: writing into it wraps some terminals.
  size_t room = width_ - 1 > counter.size() + figures.size() ? width_ - 1 - counter.size() - figures.size() : 0;
  return counter + ElideMiddle(name_, room) + figures;
}

void ProgressLine::Draw(Clock::time_point now) {
  if (!enabled_) return;
  // Only the first draw is certain. A Start within 100 ms of the last draw is dropped, so a new
  // folder may first show at a later Update.
  if (drawnOnce_ && now - lastDraw_ < kRedrawInterval) return;
  drawnOnce_ = true;
  lastDraw_ = now;
  WriteStandardError(kClearLine + Text(now));
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  WriteStandardError(kClearLine);
  shown_ = false;
}

}  // namespace cli
