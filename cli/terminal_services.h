// The terminal's answers to the batch run: messages and the progress line on
// standard error, one archive path a line on standard output.
#pragma once

#include <string>
#include <vector>

#include "arguments.h"
#include "core/run_account.h"
#include "core/window_services.h"
#include "progress_line.h"

namespace cli {

class TerminalServices : public core::WindowServices {
 public:
  TerminalServices(std::vector<std::string> folders, std::string output, const CliOptions& options,
                   ProgressLine& progress);

  void SetPointer(int16_t) override {}
  void ShowMessage(const std::string& text) override;
  void ShowErrorReport(const std::string& text) override;
  void SetProgress(double) override {}
  void YieldToEvents() override {}
  int64_t FolderCount() override { return static_cast<int64_t>(folders_.size()); }
  std::string FolderAt(int64_t position) override { return folders_.at(static_cast<size_t>(position - 1)); }
  std::string OutputFolder() override { return output_; }
  void FolderProgress(int64_t position, int64_t count, const std::string& folder, uint64_t bytesDone,
                      uint64_t bytesTotal) override;
  void ArchiveMade(const std::string& path) override;

  // Hooked to the run's options.
  void FolderStarted(int64_t position, int64_t count, const std::string& folder);
  void FolderDone(const core::FolderOutcome& outcome);
  void EngineMessage(const std::string& message);
  // A dry run's line for a folder: the archive it would write, with its
  // entries and source bytes, on standard output.
  void PlannedArchive(const core::FolderOutcome& outcome);

  // Why standard output could not be written; empty when it could.
  const std::string& StandardOutputError() const { return stdoutError_; }

 private:
  // Writes text to standard error with the progress line out of the way.
  void Say(const std::string& text);

  std::vector<std::string> folders_;
  std::string output_;
  bool quiet_;
  bool nullSeparated_;
  ProgressLine& progress_;
  bool inFolder_ = false;
  std::string folder_;
  std::string pending_;  // what the run showed for the folder at work
  std::string stdoutError_;
};

}  // namespace cli
