// Window services that record what the core asks of the window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/window_services.h"

// Logs every window call to the core in one ordered events list, and also keeps per-kind lists
// (messages, reports, progress, archives) for direct checks.
class RecordingServices : public core::WindowServices {
 public:
  void SetPointer(int16_t state) override { events.push_back("pointer " + std::to_string(state)); }
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    events.push_back("message " + text);
  }
  void ShowErrorReport(const std::string& text) override {
    reports.push_back(text);
    events.push_back("report");
  }
  void SetProgress(double value) override {
    progress.push_back(value);
    // The event text truncates the value to a whole number, for example 42.7 gives "progress 42".
    events.push_back("progress " + std::to_string(static_cast<int>(value)));
  }
  void YieldToEvents() override {
    // A test can set onYield to act in the middle of a run, each time the core yields.
    if (onYield) onYield();
  }
  int64_t FolderCount() override { return static_cast<int64_t>(folders.size()); }
  // Positions start at 1, so position 1 is folders[0]. at() throws for a position outside the
  // list.
  std::string FolderAt(int64_t position) override { return folders.at(static_cast<size_t>(position - 1)); }
  std::string OutputFolder() override { return output; }
  void ArchiveMade(const std::string& path) override { archives.push_back(path); }
  void FolderProgress(int64_t position, int64_t count, const std::string& folder, uint64_t bytesDone,
                      uint64_t bytesTotal) override {
    folderProgress.push_back({position, count, folder, bytesDone, bytesTotal});
  }

  struct ProgressCall {
    int64_t position, count;
    std::string folder;
    uint64_t bytesDone, bytesTotal;
  };

  // The line numbers the reports quote, in order.
  std::vector<int> ReportedLines() const {
    std::vector<int> lines;
    for (const std::string& r : reports) {
      size_t at = r.find("at line ");
      lines.push_back(std::stoi(r.substr(at + 8)));
    }
    return lines;
  }

  std::vector<std::string> folders;
  std::string output;
  std::function<void()> onYield;
  std::vector<std::string> events, messages, reports, archives;
  std::vector<double> progress;
  std::vector<ProgressCall> folderProgress;
};
