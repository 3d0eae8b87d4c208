// What a recording engine saw, reached through the same loader the binding
// uses (the library is already loaded by then; loading it again finds it).
#pragma once

#include <map>
#include <string>

#include "core/library.h"
#include "recording_engine.h"

inline RecordedRun& RecordedByEngine(const std::string& path = RECORDING_ENGINE_PATH) {
  static std::map<std::string, core::SharedLibrary> libraries;
  core::SharedLibrary& library = libraries[path];
  std::string error;
  if (!library.Loaded()) library.Load(path, error);
  auto recorded = reinterpret_cast<RecordedRunFn>(library.Find("RecordedRunOfEngine", error));
  return *recorded();
}
