// The test hook of WriteFileAtomically, the same on every system.
#include "atomic_file.h"

namespace fs {
namespace {

std::function<int(AtomicFileCall)>& Faults() {
  static std::function<int(AtomicFileCall)> faults;
  return faults;
}

}  // namespace

void SetAtomicFileFaults(std::function<int(AtomicFileCall call)> fail) { Faults() = std::move(fail); }

int InjectedAtomicFileFailure(AtomicFileCall call) { return Faults() ? Faults()(call) : 0; }

}  // namespace fs
