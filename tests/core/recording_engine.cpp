// A stand-in zip engine: records the options and names it receives.  A name
// "say:TEXT" makes it send TEXT to the message sink; "return:N" makes the run
// return N.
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

EXPORT int32_t ZpArchive(int32_t count, char* archiveName, char** names) {
  ++g_run.runs;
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
