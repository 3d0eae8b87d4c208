#include "seams.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QTime>

#include <random>

namespace ui {
namespace {

constexpr int kShownLines = 30;

// Texts from the engine may be long (a line per entry); the box shows the
// first lines and keeps the whole text one click away.
void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, QString text) {
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  QStringList lines = text.split('\n');
  QMessageBox box(icon, title, QString(), QMessageBox::Ok, owner);
  if (lines.size() > kShownLines) {
    box.setText(lines.mid(0, kShownLines).join('\n') + "\n…");
    box.setDetailedText(text);
  } else {
    box.setText(text);
  }
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

Seams RealSeams() {
  Seams s;
  s.message = [](QWidget* owner, const QString& text) { ShowBox(owner, QMessageBox::NoIcon, "Orlanvey", text); };
  s.errorReport = [](QWidget* owner, const QString& text) {
    ShowBox(owner, QMessageBox::Warning, "Application Error", text);
  };
  s.folderDialog = [](QWidget* owner, const QString& prompt) {
    return QFileDialog::getExistingDirectory(owner, prompt, QString(), QFileDialog::ShowDirsOnly);
  };
  s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  s.random = [] {
    // Seeded with the time of day, as the program's chance of one in a hundred asks.
    static std::mt19937 generator(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
  };
  return s;
}

}  // namespace

Seams& CurrentSeams() {
  static Seams seams = RealSeams();
  return seams;
}

void ResetSeams() { CurrentSeams() = RealSeams(); }

}  // namespace ui
