/*
 * Keeps one process-wide yield hook and an atomic stop flag, which stays set until ClearStop.
 */
#include "yield.h"

#include <atomic>
#include <utility>

namespace fs {
namespace {
// A function-local static, built on first use whatever the start-up order.
std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}
std::atomic<bool> stopRequested{false};
}  // namespace

void SetYieldHook(std::function<void()> hook) { Hook() = std::move(hook); }

bool YieldToEvents() {
  if (Hook()) Hook()();
  return !stopRequested.load();
}

void RequestStop() { stopRequested.store(true); }
bool StopRequested() { return stopRequested.load(); }
void ClearStop() { stopRequested.store(false); }

}  // namespace fs
