// Every dialog and every reach outside the window goes through one of these
// seams, so tests can answer them in advance and never block on a modal box
// or open a browser.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace ui {

struct Seams {
  // A plain message: OK only, no icon, titled "Orlanvey".
  std::function<void(QWidget* owner, const QString& text)> message;
  // The error report: "Application Error", warning icon, OK only.
  std::function<void(QWidget* owner, const QString& text)> errorReport;
  // The platform's folder dialog; empty text when cancelled.
  std::function<QString(QWidget* owner, const QString& prompt)> folderDialog;
  // Opens an address in the browser.
  std::function<void(const QUrl& url)> openUrl;
  // A uniform draw from [0, 1).
  std::function<double()> random;
};

// The seams in use; the real dialogs unless a test replaced them.
Seams& CurrentSeams();
// Puts the real dialogs back.
void ResetSeams();

// The maker's home page.
inline const char* const kHomePage = "https://www.orlanvey.example/";

}  // namespace ui
