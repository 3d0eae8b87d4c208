/*
 * Estimates a run's progress from folder sizes. Start launches a background task that sums each
 * listed folder with FolderBytes; SizesKnown collects the result once it is ready, and Update
 * combines those sizes with the current folder's progress to give a fraction and time left. Stop,
 * called by Start, SetSizes and the destructor, cancels the task through `cancel_` and waits for
 * it, so the task never outlives the object it captured.
 */
#include "run_estimate.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>

#include "fs/path_text.h"
#include "pathrules.h"

namespace core {
namespace {

namespace stdfs = std::filesystem;

// A rate measured over less than this is mostly start-up.
constexpr int64_t kMeasureAtLeastMs = 2000;

}  // namespace

uint64_t FolderBytes(const std::string& folder, const std::atomic<bool>& cancel) {
  uint64_t total = 0;
  std::error_code error;
  // The path is built from UTF-8 text; permission-denied folders are skipped rather than ending
  // the walk.
  stdfs::recursive_directory_iterator it(stdfs::path(std::u8string(folder.begin(), folder.end())),
                                         stdfs::directory_options::skip_permission_denied, error);
  // Any other iteration error ends the walk and returns the sum so far.
  for (; !error && it != stdfs::recursive_directory_iterator(); it.increment(error)) {
    if (cancel.load(std::memory_order_relaxed)) break;
    const stdfs::directory_entry& entry = *it;
    std::error_code ignored;
    std::u8string name = entry.path().filename().u8string();
    if (pathrules::IsDotHidden(std::string(name.begin(), name.end()))) {
      // Skipping recursion drops the whole contents of a hidden folder, not just its own entry.
      if (entry.is_directory(ignored)) it.disable_recursion_pending();
      continue;
    }
    if (entry.is_symlink(ignored)) continue;
    if (entry.is_regular_file(ignored)) {
      uintmax_t size = entry.file_size(ignored);
      // A size that cannot be read adds nothing, rather than stopping the walk.
      if (!ignored) total += size;
    }
  }
  return total;
}

void RunEstimate::Start(const std::vector<std::string>& folders, int64_t nowMs) {
  Stop();
  startMs_ = nowMs;
  // Cleared after Stop, which set it, so the new task is not cancelled at once.
  cancel_ = false;
  pending_ = std::async(std::launch::async, [folders, this] {
    std::vector<uint64_t> sizes;
    std::set<std::string> seen;
    for (const std::string& folder : folders)
      sizes.push_back(seen.insert(folder).second ? FolderBytes(folder, cancel_) : 0);
    return sizes;
  });
}

void RunEstimate::Stop() {
  cancel_ = true;
  if (pending_.valid()) pending_.wait();
  pending_ = {};
  sizes_.clear();
  known_ = false;
}

void RunEstimate::SetSizes(std::vector<uint64_t> sizes, int64_t startMs) {
  Stop();
  sizes_ = std::move(sizes);
  known_ = true;
  startMs_ = startMs;
}

bool RunEstimate::SizesKnown() {
  // Polls without blocking; `get` runs only once, since `known_` is set right after.
  if (!known_ && pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    sizes_ = pending_.get();
    known_ = true;
  }
  return known_;
}

std::optional<RunStanding> RunEstimate::Update(int64_t position, int64_t nowMs, uint64_t bytesDone,
                                               uint64_t bytesTotal) {
  // `position` counts from 1 and must fall within the sizes, one per listed folder.
  if (!SizesKnown() || position < 1 || static_cast<size_t>(position) > sizes_.size()) return std::nullopt;
  RunStanding standing;
  for (size_t i = 0; i < sizes_.size(); ++i) standing.bytesTotal += sizes_[i];
  for (size_t i = 0; i + 1 < static_cast<size_t>(position); ++i) standing.bytesDone += sizes_[i];
  double share = bytesTotal == 0 ? 0 : std::min(1.0, static_cast<double>(bytesDone) / static_cast<double>(bytesTotal));
  // Example: sizes {100, 300}, position 2 and 50 of 100 bytes done gives share 0.5, so bytesDone
  // is 100 + 150 = 250 of 400, a fraction of 0.625.
  standing.bytesDone += static_cast<uint64_t>(share * static_cast<double>(sizes_[static_cast<size_t>(position) - 1]));
  standing.fraction = standing.bytesTotal == 0
                          ? 0
                          : static_cast<double>(standing.bytesDone) / static_cast<double>(standing.bytesTotal);
  int64_t elapsedMs = nowMs - startMs_;
  // No rate before two seconds or before any bytes, which also avoids dividing by zero.
  if (elapsedMs >= kMeasureAtLeastMs && standing.bytesDone > 0) {
    double bytesPerMs = static_cast<double>(standing.bytesDone) / static_cast<double>(elapsedMs);
    // Continuing the example after 5000 ms: 250 bytes gives 0.05 bytes per ms, so the remaining
    // 150 bytes take 3000 ms, 3 seconds.
    standing.secondsLeft = static_cast<double>(standing.bytesTotal - standing.bytesDone) / bytesPerMs / 1000.0;
  }
  return standing;
}

}  // namespace core
