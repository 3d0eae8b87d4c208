// A stand-in zip engine: records the options and names it receives.  A name
// "say:TEXT" makes it send TEXT to the message sink; "return:N" makes the run
// return N.  Through the run record, "leftout:PATH" reports PATH as left out
// and a name holding "Unchanged" marks the archive unchanged; every name counts as one file
// of kRecordedBytesPerName bytes.  Built without ZpArchiveEx it is an older
// engine.
#include "recording_engine.h"

#include <cstdlib>
#include <cstring>

#define EXPORT extern "C" ZP_EXPORT

namespace {
RecordedRun g_run;
ZpCallbacks g_callbacks{};
}  // namespace

EXPORT RecordedRun* RecordedRunOfEngine() { return &g_run; }

EXPORT int32_t ZpInit(const ZpCallbacks* callbacks) {
  g_callbacks = *callbacks;
  g_run.callbacksSet = callbacks->print != nullptr && callbacks->password != nullptr && callbacks->comment != nullptr;
  return 1;
}

EXPORT int32_t ZpSetOptions(ZpOptions* options) {
  g_run.options = *options;
  g_run.rootWasNull = options->rootDirectory == nullptr;
  g_run.rootDirectory = options->rootDirectory ? options->rootDirectory : "";
  return 1;
}

namespace {

int32_t Archive(int32_t count, char* archiveName, char** names) {
  ++g_run.runs;
  g_run.throughRunRecord = false;
  g_run.flags = 0;
  g_run.count = count;
  g_run.archiveName = archiveName;
  g_run.names.clear();
  int32_t result = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::string name = names[i];
    g_run.names.push_back(name);
    if (name.rfind("say:", 0) == 0) g_callbacks.print(name.c_str() + 4, static_cast<int32_t>(name.size() - 4));
    if (name.rfind("return:", 0) == 0) result = std::atoi(name.c_str() + 7);
  }
  return result;
}

}  // namespace

EXPORT int32_t ZpArchive(int32_t count, char* archiveName, char** names) { return Archive(count, archiveName, names); }

#ifndef RECORDING_ENGINE_WITHOUT_RUN_RECORD
EXPORT int32_t ZpArchiveEx(int32_t count, char* archiveName, char** names, ZpRunRecord* run) {
  int32_t result = Archive(count, archiveName, names);
  g_run.throughRunRecord = true;
  g_run.flags = run->flags;
  uint64_t total = kRecordedBytesPerName * static_cast<uint64_t>(count);
  if (run->progress != nullptr) {
    run->progress(run->context, 0, total);
    run->progress(run->context, total, total);
  }
  run->leftOutCount = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::string name = names[i];
    if (name.rfind("leftout:", 0) == 0) {
      if (run->leftOut != nullptr) run->leftOut(run->context, name.c_str() + 8, "Permission denied");
      ++run->leftOutCount;
    }
    if (name.find("Unchanged") != std::string::npos) run->unchanged = 1;
  }
  run->files = static_cast<uint64_t>(count);
  run->folders = 0;
  run->bytesRead = total;
  run->bytesWritten = total / 2;
  return result;
}
#endif
