// Every dialog and every reach outside the window goes through one of these
// seams, so tests can answer them in advance and never block on a modal box,
// open a browser or wait for real time.
#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

#include "core/run_account.h"

class QObject;
class QWidget;

namespace ui {

struct WindowChoices;

struct Seams {
  // A plain message: OK only, no icon, titled "Orlanvey".
  std::function<void(QWidget* owner, const QString& text)> message;
  // The error report: "Application Error", warning icon, OK only.
  std::function<void(QWidget* owner, const QString& text)> errorReport;
  // A yes-or-no question titled "Orlanvey", "No" the default; true for "Yes".
  std::function<bool(QWidget* owner, const QString& text)> question;
  // The message that ends a run: like a plain message, with "Details…" and
  // "Open Output Folder" buttons besides OK; true when "Open Output Folder"
  // closed it.  "Details…" calls `details` and leaves the message up.
  std::function<bool(QWidget* owner, const QString& text, const std::function<void()>& details)> closingMessage;
  // The run's details: each folder's outcome and engine lines, with "Save
  // Report…" (ui/run_details.h).
  std::function<void(QWidget* owner, const core::RunAccount& account)> details;
  // The platform's save dialog: a file name for `suggested`, empty text when
  // cancelled.
  std::function<QString(QWidget* owner, const QString& caption, const QString& suggested, const QString& filter)>
      saveFileDialog;
  // The "Options…" dialog, showing `choices`; true, with `choices` changed,
  // when the user pressed OK.
  std::function<bool(QWidget* owner, WindowChoices& choices)> optionsDialog;
  // Asks for a password without showing it (titled "Orlanvey"); empty text
  // when cancelled.
  std::function<QString(QWidget* owner, const QString& prompt)> password;
  // The platform's folder dialog; empty text when cancelled.
  std::function<QString(QWidget* owner, const QString& prompt)> folderDialog;
  // Opens an address in the browser, or a folder (a file: address) in the
  // file manager.
  std::function<void(const QUrl& url)> openUrl;
  // A desktop notification, for when the window is not in front.
  std::function<void(QWidget* owner, const QString& title, const QString& text)> notify;
  // A uniform draw from [0, 1).
  std::function<double()> random;
  // Milliseconds on a monotonic clock.
  std::function<int64_t()> clock;
  // Calls `done` once, `ms` milliseconds from now, from the event loop: never
  // before it returns, and not when `context` is gone by then.
  std::function<void(int ms, QObject* context, std::function<void()> done)> singleShot;
};

// The seams in use; the real dialogs unless a test replaced them.
Seams& CurrentSeams();
// Puts the real dialogs back.
void ResetSeams();

// The maker's home page.
inline const char* const kHomePage = "https://www.orlanvey.example/";

}  // namespace ui
