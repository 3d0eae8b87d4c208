// What the recording engine saw in its last run.
#pragma once

#include <string>
#include <vector>

#include "engine/zip32.h"

struct RecordedRun {
  int runs = 0;
  int32_t count = 0;
  std::string archiveName;
  std::vector<std::string> names;
  ZpOptions options{};
  std::string rootDirectory;
  bool rootWasNull = true;
  bool callbacksSet = false;
  bool throughRunRecord = false;  // the run came through ZpArchiveEx
  uint32_t flags = 0;
};

// Figures the recording engine writes back through the run record.
constexpr uint64_t kRecordedBytesPerName = 100;

// Exported by the recording engine.
using RecordedRunFn = RecordedRun* (*)();
