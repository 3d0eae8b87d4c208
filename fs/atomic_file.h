// Writing a whole file so that readers see the old content or the new one,
// never a part: used for reports and job files.
#pragma once

#include <functional>
#include <string>

namespace fs {

// Writes `content` to a new file beside `path`, flushes it to disk and
// renames it over `path`.  On failure nothing is left of the new file, an
// older file at `path` is kept, and `error` says what went wrong.  Nothing
// of it outlives a writer that is killed: on Linux the new file has no name
// until it is complete (O_TMPFILE); where the file system has no unnamed
// files it is a hidden ".NAME.XXXXXXXX.tmp" that is locked and carries our
// marker while written, and the next write of `path` removes such a file
// whose writer is gone.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);

// The calls of WriteFileAtomically that a test can make fail.
enum class AtomicFileCall { kCreateUnnamed, kCreateNamed, kWrite, kFlush, kLink, kRename };
// For tests: `fail` returns the error number (errno) a call fails with, or 0
// to let it run; an empty function removes the hook.  Set it only while no
// write is going.
void SetAtomicFileFaults(std::function<int(AtomicFileCall call)> fail);
// The error number a test asked `call` to fail with, or 0.
int InjectedAtomicFileFailure(AtomicFileCall call);

}  // namespace fs
