// What the batch run and per-folder archiving need from a window.  The
// desktop program answers with Qt; orlanvey-cli answers with the terminal;
// tests answer with recorders.
#pragma once

#include <cstdint>
#include <string>

#include "run_account.h"

namespace core {

// Pointer states of the main window, by the numbers the procedures pass to
// SetPointer and the window reports in its pointerChanged signal.
constexpr int16_t kPointerDefault = 0;
constexpr int16_t kPointerBusy = 11;  // the hourglass while work runs
constexpr int16_t kPointerHand = 99;  // the hand of HAND-M.CUR over a button

// Why a run did not reach its folders.
enum class RunRefusal {
  kNoFolders,      // the folder list is empty
  kOutputMissing,  // the output folder is not an existing folder (its text may be empty)
};

// The plain message for a refusal: "No folders added." or "The folder does
// not exist.".
const char* RefusalMessage(RunRefusal why);

class WindowServices {
 public:
  virtual ~WindowServices() = default;
  virtual void SetPointer(int16_t state) = 0;
  // A plain message: modal, OK only, no icon, the application title.
  virtual void ShowMessage(const std::string& text) = 0;
  // The error report: "Application Error", warning icon, OK only.
  virtual void ShowErrorReport(const std::string& text) = 0;
  // The progress bar, 0 to 100.
  virtual void SetProgress(double value) = 0;
  // Processes pending window events, then returns.  (Not named Yield: the
  // Windows headers define a macro of that name.)
  virtual void YieldToEvents() = 0;
  // The folder list, read by position (counted from 1) at the moment asked.
  virtual int64_t FolderCount() = 0;
  virtual std::string FolderAt(int64_t position) = 0;
  virtual std::string OutputFolder() = 0;
  // Progress within the folder being archived: its position of the run's
  // count, its text, and its source bytes done of its total as the engine
  // writes them.  Called often; a window shows it without waiting.
  virtual void FolderProgress(int64_t /*position*/, int64_t /*count*/, const std::string& /*folder*/,
                              uint64_t /*bytesDone*/, uint64_t /*bytesTotal*/) {}
  // The output folder `path` does not exist and the run may create it:
  // true when it should.  By default it is not created.
  virtual bool ConfirmCreateFolder(const std::string& /*path*/) { return false; }
  // Told when the run has created the output folder `path`.
  virtual void FolderCreated(const std::string& /*path*/) {}
  // Told when per-folder archiving has written an archive.
  virtual void ArchiveMade(const std::string& /*path*/) {}
  // The closing message of a run that reached its end: `text` starts with
  // "Done.", and `account` says what the run made.  A window may show the
  // figures with it; by default it is the plain message.
  virtual void ShowDone(const std::string& text, const RunAccount& /*account*/) { ShowMessage(text); }
  // A run that stops before its folders, with the output folder's text as
  // the run read it.  By default the plain message of RefusalMessage; a
  // window may name the folder in its own words.
  virtual void ShowRefusal(RunRefusal why, const std::string& /*outputFolder*/) { ShowMessage(RefusalMessage(why)); }
  // The engine's lines for a folder whose archive was made with files left
  // out.  By default the plain message, as for a failure; a window that
  // gathers them for the end of the run shows nothing here, so an
  // unattended run is not held up by a box.
  virtual void ShowFolderWarnings(const std::string& text) { ShowMessage(text); }
};

}  // namespace core
