#include "seams.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>

#include "options_dialog.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include <random>

#include "desktop_notification.h"
#include "run_details.h"

namespace ui {
namespace {

// Engine lines are long and wrap; more than this would make a box taller
// than a small screen.
constexpr int kShownLines = 12;
constexpr const char* kTitle = "Orlanvey";

// Texts from the engine may be long (a line per entry); the box shows the
// first lines and keeps the whole text one click away.
void SetBoxText(QMessageBox& box, QString text) {
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  QStringList lines = text.split('\n');
  if (lines.size() > kShownLines) {
    box.setText(lines.mid(0, kShownLines).join('\n') + "\n…");
    box.setDetailedText(text);
  } else {
    box.setText(text);
  }
  box.setTextFormat(Qt::PlainText);
}

// The boxes' own buttons in the program's language, whether or not Qt's
// catalogues are installed.
void NameButtons(QMessageBox& box) {
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QCoreApplication::translate("ui::Seams", "OK"));
  if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->setText(QCoreApplication::translate("ui::Seams", "&Yes"));
  if (QAbstractButton* no = box.button(QMessageBox::No)) no->setText(QCoreApplication::translate("ui::Seams", "&No"));
}

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text) {
  QMessageBox box(icon, title, QString(), QMessageBox::Ok, owner);
  SetBoxText(box, text);
  NameButtons(box);
  box.exec();
}

bool AskYesNo(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::Yes | QMessageBox::No, owner);
  box.setDefaultButton(QMessageBox::No);
  NameButtons(box);
  return box.exec() == QMessageBox::Yes;
}

bool ShowClosingBox(QWidget* owner, const QString& text, const std::function<void()>& details) {
  QMessageBox box(QMessageBox::NoIcon, kTitle, QString(), QMessageBox::Ok, owner);
  SetBoxText(box, text);
  NameButtons(box);
  if (details) {
    QPushButton* more = box.addButton(QCoreApplication::translate("ui::Seams", "&Details…"), QMessageBox::ActionRole);
    // The details open over the message, which stays up behind them.
    more->disconnect();
    QObject::connect(more, &QPushButton::clicked, &box, [details] { details(); });
  }
  QPushButton* open =
      box.addButton(QCoreApplication::translate("ui::Seams", "&Open Output Folder"), QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  return box.clickedButton() == open;
}

int64_t MonotonicMilliseconds() {
  static QElapsedTimer since = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return since.elapsed();
}

Seams RealSeams() {
  Seams s;
  s.message = [](QWidget* owner, const QString& text) { ShowBox(owner, QMessageBox::NoIcon, kTitle, text); };
  s.errorReport = [](QWidget* owner, const QString& text) {
    ShowBox(owner, QMessageBox::Warning, QCoreApplication::translate("ui::Seams", "Application Error"), text);
  };
  s.question = AskYesNo;
  s.closingMessage = ShowClosingBox;
  s.details = [](QWidget* owner, const core::RunAccount& account) {
    RunDetails dialog(account, owner);
    dialog.exec();
  };
  s.saveFileDialog = [](QWidget* owner, const QString& caption, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(owner, caption, suggested, filter);
  };
  s.optionsDialog = RunOptionsDialog;
  s.password = [](QWidget* owner, const QString& prompt) {
    return QInputDialog::getText(owner, kTitle, prompt, QLineEdit::Password);
  };
  s.folderDialog = [](QWidget* owner, const QString& prompt) {
    return QFileDialog::getExistingDirectory(owner, prompt, QString(), QFileDialog::ShowDirsOnly);
  };
  s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  s.notify = ShowDesktopNotification;
  s.random = [] {
    // Seeded with the seconds since midnight, so starts a second apart draw
    // differently without any state kept between starts.
    static std::mt19937 generator(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
  };
  s.clock = MonotonicMilliseconds;
  s.singleShot = [](int ms, QObject* context, std::function<void()> done) {
    QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(done));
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
