// The error report and the step runner behind it.
//
// A reporting procedure runs its steps through a Procedure, each under its
// fixed line label.  When a step fails, the user sees the report (the error's
// description, the procedure's name text and the line) and the procedure
// goes on after the failed step, inside the same call, so it never passes
// an error to its caller:
//   Step      a plain step: the next step follows;
//   Test      the test of a conditional with a branch of its own: a failed
//             test counts as passed and the true branch follows;
//   LeaveIf   the test of a conditional whose branch only leaves: a failed
//             test does not leave;
//   ForLoop   a counted loop: a failed set-up enters the body without testing
//             the bound; a failed advance leaves the loop.
// Each Procedure keeps its own current line, so nested calls do not disturb
// each other.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "window_services.h"

namespace core {

inline constexpr const char* kSupportAddress = "support@orlanvey.example";

// The report's text: description, CR LF, procedure name text, "at line ",
// the number, CR CR, and the request to send a screenshot.
std::string ErrorReportText(const std::string& description, const std::string& procedureName, int line);

class Procedure {
 public:
  // `nameText` is the report's form: "in Brevanta.Form1.ZipFolder ".
  Procedure(std::string nameText, WindowServices& services)
      : name_(std::move(nameText)), services_(services) {}

  int CurrentLine() const { return line_; }

  // Returns false when the step failed (and was reported).
  bool Step(int line, const std::function<void()>& step);
  bool Test(int line, const std::function<bool()>& test);
  bool LeaveIf(int line, const std::function<bool()>& test);
  // `bound` is read once at set-up; `body` gets the counter and returns false
  // to leave the loop.
  void ForLoop(int setupLine, int advanceLine, const std::function<int64_t()>& bound,
               const std::function<bool(int64_t)>& body);

 private:
  void Report(const std::exception_ptr& error);

  std::string name_;
  WindowServices& services_;
  int line_ = 0;
};

}  // namespace core
