/*
 * Runs each step of a reporting procedure under a line label and turns any exception into the
 * error report, so control goes on after the failed step. Test, LeaveIf and ForLoop route their
 * own work through Step, which records the line before running, and each chooses what a failed
 * test yields.
 */
#include "step_runner.h"

#include <stdexcept>

namespace core {

std::string ErrorReportText(const std::string& description, const std::string& procedureName, int line) {
  return description + "\r\n" + procedureName + "at line " + std::to_string(line) + "\r\r" +
         "Please email screenshot of this message to " + kSupportAddress;
}

void Procedure::Report(const std::exception_ptr& error) {
  // Kept when the thrown value is not a std::exception.
  std::string description = "Unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    description = e.what();
  } catch (...) {
  }
  services_.ShowErrorReport(ErrorReportText(description, name_, line_));
}

bool Procedure::Step(int line, const std::function<void()>& step) {
  line_ = line;
  try {
    step();
    return true;
  } catch (...) {
    Report(std::current_exception());
    return false;
  }
}

bool Procedure::Test(int line, const std::function<bool()>& test) {
  // Starts true, so a test that throws sends control into the true branch.
  bool result = true;
  Step(line, [&] { result = test(); });
  return result;
}

bool Procedure::LeaveIf(int line, const std::function<bool()>& test) {
  // Starts false, so a test that throws does not leave.
  bool result = false;
  Step(line, [&] { result = test(); });
  return result;
}

void Procedure::ForLoop(int setupLine, int advanceLine, const std::function<int64_t()>& bound,
                        const std::function<bool(int64_t)>& body) {
  int64_t n = 0;
  int64_t i = 0;
  bool setUp = Step(setupLine, [&] {
    n = bound();
    i = 1;
  });
  // Bound 0 skips the body; bound 3 calls it with 1, 2 and 3, then the advance to 4 leaves. A
  // failed set-up leaves i at 0, so the body runs once with 0.
  if (setUp && i > n) return;
  for (;;) {
    if (!body(i)) return;
    bool more = false;
    if (!Step(advanceLine, [&] {
          ++i;
          more = i <= n;
        }))
      return;
    if (!more) return;
  }
}

}  // namespace core
