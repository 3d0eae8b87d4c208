// The resume rules of the error report: each small procedure fails at one
// step, and the table says which lines ran and which reports came up.
#include "core/step_runner.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "recording_services.h"

namespace {

using core::Procedure;

struct Case {
  const char* rule;
  std::vector<int> fail;       // the lines that throw
  std::vector<int> ran;        // lines whose work completed or was entered
  std::vector<int> reported;   // lines named by reports, in order
};

// A procedure with every kind of step:
//   (row 1112 fails 112 on the first pass only)
//   100 step; 102 if (true-branch test) { 104 step } else { 106 step };
//   108 leave-if test (true leaves; row 2108 makes it true); 110 for i = 1 to 2 { 112 step } 114 next;
//   116 last step.
std::vector<int> RunShape(const std::vector<int>& fail, RecordingServices& services) {
  Procedure p("in Brevanta.Form1.Test ", services);
  std::vector<int> ran;
  auto work = [&](int line) {
    for (int f : fail)
      if (f == line) throw std::runtime_error("boom " + std::to_string(line));
    ran.push_back(line);
  };
  p.Step(100, [&] { work(100); });
  if (p.Test(102, [&] {
        work(102);
        return false;
      })) {
    p.Step(104, [&] { work(104); });
  } else {
    p.Step(106, [&] { work(106); });
  }
  if (p.LeaveIf(108, [&] {
        work(108);
        return fail == std::vector<int>{2108};
      }))
    return ran;
  p.ForLoop(
      110, 114,
      [&] {
        work(110);
        return int64_t{2};
      },
      [&](int64_t i) {
        p.Step(112, [&] {
          if (i == 1 && fail == std::vector<int>{1112}) throw std::runtime_error("first pass");
          work(112);
        });
        return true;
      });
  p.Step(116, [&] { work(116); });
  return ran;
}

TEST(StepRunner, ResumesAfterEachKindOfStep) {
  const Case cases[] = {
      {"no failure", {}, {100, 102, 106, 108, 110, 112, 112, 116}, {}},
      {"plain step: the next step follows", {100}, {102, 106, 108, 110, 112, 112, 116}, {100}},
      {"failed test enters the true branch", {102}, {100, 104, 108, 110, 112, 112, 116}, {102}},
      {"last step of a branch: after the conditional, no else", {102, 104}, {100, 108, 110, 112, 112, 116}, {102, 104}},
      {"leave-if test that holds leaves", {2108}, {100, 102, 106, 108}, {}},
      {"failed leave-if test does not leave", {108}, {100, 102, 106, 110, 112, 112, 116}, {108}},
      {"failed loop set-up enters the body untested", {110}, {100, 102, 106, 108, 112, 116}, {110}},
      {"a body step fails once per pass", {112}, {100, 102, 106, 108, 110, 116}, {112, 112}},
      {"one pass fails, the next goes on", {1112}, {100, 102, 106, 108, 110, 112, 116}, {112}},
      {"failed last step returns normally", {116}, {100, 102, 106, 108, 110, 112, 112}, {116}},
  };
  for (const Case& c : cases) {
    RecordingServices services;
    std::vector<int> ran = RunShape(c.fail, services);
    EXPECT_EQ(ran, c.ran) << c.rule;
    EXPECT_EQ(services.ReportedLines(), c.reported) << c.rule;
  }
}

TEST(StepRunner, FailedSetUpRunsTheBodyWithTheOldCounter) {
  // The counter keeps its previous content (0), so the body sees pass 0 and
  // the loop then ends at its advance.
  RecordingServices services;
  Procedure p("in Brevanta.Form1.Test ", services);
  std::vector<int64_t> passes;
  p.ForLoop(
      160, 164, []() -> int64_t { throw std::runtime_error("Overflow"); },
      [&](int64_t k) {
        passes.push_back(k);
        return true;
      });
  EXPECT_EQ(passes, (std::vector<int64_t>{0}));
}

TEST(StepRunner, ReportTextAndNestedProceduresKeepTheirOwnLines) {
  RecordingServices services;
  Procedure outer("in Brevanta.Form1.ZipFolder ", services);
  outer.Step(160, [] {});
  outer.Step(162, [&] {
    Procedure inner("in Brevanta.Form1.PushButton2_Click ", services);
    inner.Step(110, [] { throw std::runtime_error("inner failure"); });
    throw std::runtime_error("File is already in Zip List");
  });
  ASSERT_EQ(services.reports.size(), 2u);
  EXPECT_EQ(services.reports[0],
            "inner failure\r\nin Brevanta.Form1.PushButton2_Click at line 110\r\r"
            "Please email screenshot of this message to support@orlanvey.example");
  EXPECT_EQ(services.reports[1],
            "File is already in Zip List\r\nin Brevanta.Form1.ZipFolder at line 162\r\r"
            "Please email screenshot of this message to support@orlanvey.example");
}

}  // namespace
