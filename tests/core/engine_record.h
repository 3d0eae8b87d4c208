// What the recording engine saw, reached through the same loader the binding
// uses (the library is already loaded by then; loading it again finds it).
#pragma once

#include "core/library.h"
#include "recording_engine.h"

inline RecordedRun& RecordedByEngine() {
  static core::SharedLibrary library;
  std::string error;
  if (!library.Loaded()) library.Load(RECORDING_ENGINE_PATH, error);
  auto recorded = reinterpret_cast<RecordedRunFn>(library.Find("RecordedRunOfEngine", error));
  return *recorded();
}
