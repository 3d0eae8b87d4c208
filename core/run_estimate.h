// The whole run's share done and time left.  The bytes of every listed
// folder are summed on a thread of their own while the first folders are
// archived (a long list of large folders takes a while to walk); until the
// sum is known, only the folder at work can be estimated.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace core {

// The bytes of the regular files at every depth below `folder`, without
// following links into other folders, and without hidden entries (those the
// engine leaves out by default).  Gives up, returning what it has, once
// `cancel` is set.
uint64_t FolderBytes(const std::string& folder, const std::atomic<bool>& cancel);

// Where the whole run stands.
struct RunStanding {
  double fraction = 0;                    // 0 to 1
  uint64_t bytesDone = 0;
  uint64_t bytesTotal = 0;
  std::optional<double> secondsLeft;      // once a rate has been measured
};

class RunEstimate {
 public:
  // Starts summing the bytes of `folders` (the run's list, in order; a
  // folder listed again counts once) in the background.
  void Start(const std::vector<std::string>& folders, int64_t nowMs);
  // Stops the summing and forgets the run.
  void Stop();
  ~RunEstimate() { Stop(); }

  // The whole run's standing when folder `position` (from 1) has
  // `bytesDone` of its `bytesTotal` done; nothing until the sizes are known.
  std::optional<RunStanding> Update(int64_t position, int64_t nowMs, uint64_t bytesDone, uint64_t bytesTotal);

  // True once the sizes are summed.
  bool SizesKnown();

  // For tests and callers that know the sizes: one per listed folder.
  void SetSizes(std::vector<uint64_t> sizes, int64_t startMs);

 private:
  std::atomic<bool> cancel_{false};
  std::future<std::vector<uint64_t>> pending_;
  std::vector<uint64_t> sizes_;
  bool known_ = false;
  int64_t startMs_ = 0;
};

}  // namespace core
