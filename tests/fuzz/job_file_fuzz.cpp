// Fuzz target: the job-file reader, given any bytes.  It must refuse what it
// cannot take with a reason and never crash, hang or grow without bound;
// what it accepts holds absolute paths without NUL, and a job saved from it
// reads back as the very same job.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/job_file.h"

namespace {

bool SameJob(const cli::CliOptions& a, const cli::CliOptions& b) {
  if (a.output != b.output || a.report != b.report || a.noVerify != b.noVerify ||
      a.skipUnchanged != b.skipUnchanged || a.entries.size() != b.entries.size())
    return false;
  for (size_t i = 0; i < a.entries.size(); ++i)
    if (a.entries[i].kind != b.entries[i].kind || a.entries[i].path != b.entries[i].path) return false;
  return true;
}

bool Absolute(const std::string& path) { return path.empty() || path[0] == '/'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  cli::CliOptions job;
  std::string error;
  if (!cli::JobFromText(text, "/base/jobs", job, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const std::string* path : {&job.output, &job.report})
    if (path->find('\0') != std::string::npos || !Absolute(*path)) std::abort();
  for (const cli::ListEntry& e : job.entries)
    if (e.path.find('\0') != std::string::npos || !Absolute(e.path)) std::abort();
  std::string saved;
  if (!cli::JobFileText(job, saved, error)) std::abort();
  cli::CliOptions again;
  if (!cli::JobFromText(saved, "/elsewhere", again, error) || !SameJob(job, again)) std::abort();
  return 0;
}
