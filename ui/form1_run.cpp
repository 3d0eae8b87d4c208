// The main window while work runs: the controls it locks, the progress bar's
// value and text, the message that ends a run, and closing the window in the
// middle of one.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <cmath>

#include "closing_message.h"
#include "form1.h"
#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/yield.h"
#include "progress_bar.h"
#include "seams.h"
#include "settings/settings_store.h"

namespace ui {
namespace {

// Room the bar's text leaves free at either end.
constexpr int kBarTextMarginPx = 8;

}  // namespace

QString Form1::StartCaption() const { return tr("&Start Zipping"); }
QString Form1::StopCaption() const { return tr("S&top"); }

void Form1::SetBusy(bool busy, bool running) {
  busy_ = busy;
  running_ = busy && running;
  for (QPushButton* b : {pushButton1_, pushButton3_, pushButton4_, pushButton5_, pushButton7_, pushButton8_})
    b->setEnabled(!busy);
  pushButton2_->setText(busy ? StopCaption() : StartCaption());
  // A run writes into the folder it started with.
  text1_->setReadOnly(running_);
  if (busy) {
    fs::ClearStop();
    return;
  }
  // A stopped run leaves the bar where it was; every run ends at 0.
  progressBar1_->setValue(0);
  progressBar1_->ClearRunText();
  timeLeft_.Reset();
  if (closing_) {
    SaveFolderList();  // the list as the finished work left it
  } else {
    fs::ClearStop();
  }
}

void Form1::ShowFolderStart(int64_t position, int64_t count, const std::string& folder) {
  timeLeft_.Reset();
  SetBarText(RunBarText(fs::LastPathPart(folder), position, count, std::nullopt));
}

void Form1::ShowFolderProgress(int64_t position, int64_t count, const std::string& folder, uint64_t bytesDone,
                               uint64_t bytesTotal) {
  progressBar1_->setValue(static_cast<int>(std::lround(RunBarValue(position, count, bytesDone, bytesTotal))));
  const int64_t now = CurrentSeams().clock();
  std::optional<double> left = timeLeft_.Update(position, now, bytesDone, bytesTotal);
  // The whole run's time once the folders' sizes are known and a rate has
  // been measured; the folder's own until then.
  std::optional<core::RunStanding> whole = runEstimate_.Update(position, now, bytesDone, bytesTotal);
  bool wholeKnown = whole && whole->secondsLeft;
  SetBarText(RunBarText(fs::LastPathPart(folder), position, count, wholeKnown ? whole->secondsLeft : left, wholeKnown));
}

void Form1::SetBarText(const std::string& text) {
  int room = progressBar1_->contentsRect().width() - 2 * kBarTextMarginPx;
  progressBar1_->SetRunText(
      progressBar1_->fontMetrics().elidedText(QString::fromStdString(text), Qt::ElideMiddle, room));
}

void Form1::ShowDone(const std::string& /*text*/, const core::RunAccount& account) {
  // The run has nothing left to stop while its message is up.
  pushButton2_->setText(StartCaption());
  QString message = QString::fromStdString(ClosingMessageText(account));
  if (!isActiveWindow())
    CurrentSeams().notify(this, "Orlanvey",
                          ClosingMessage::tr("Done.") + " " + QString::fromStdString(RunSummary(account)));
  ShowClosingMessage(message, account);
}

void Form1::ShowStopAccount(const core::RunAccount& account) {
  ShowClosingMessage(QString::fromStdString(StopAccountText(account)), account);
}

void Form1::ShowClosingMessage(const QString& message, const core::RunAccount& account) {
  auto details = [this, &account] { CurrentSeams().details(this, account); };
  if (CurrentSeams().closingMessage(this, message, details))
    CurrentSeams().openUrl(QUrl::fromLocalFile(QString::fromStdString(account.outputFolder)));
}

void Form1::ShowRefusal(core::RunRefusal why, const std::string& outputFolder) {
  QString text;
  const QString folder = QDir::toNativeSeparators(QString::fromStdString(outputFolder));
  if (why == core::RunRefusal::kNoFolders) {
    text = tr("No folders added.");
  } else if (outputFolder.empty()) {
    text = tr("No output folder is given. Type its path under \"%1\" or choose it with \"...\".")
               .arg(QString(frame1_->title()).remove('&'));
  } else {
    std::string reason;
    switch (fs::StateOfFolder(outputFolder, reason)) {
      case fs::FolderState::kUnreadable:
        text = tr("The output folder cannot be read:\n%1\n%2").arg(folder, QString::fromStdString(reason));
        break;
      case fs::FolderState::kNotAFolder:
        text = tr("The output folder is a file, not a folder:\n%1").arg(folder);
        break;
      default:
        text = tr("The folder does not exist.") + "\n" + folder;
        break;
    }
  }
  CurrentSeams().message(this, text);
}

void Form1::closeEvent(QCloseEvent* event) {
  // A run is only given up when the user says so; a stop already asked for
  // needs no second question.
  if (running_ && !fs::StopRequested() && !CurrentSeams().question(this, tr("A run is in progress. Stop it and quit?"))) {
    event->ignore();
    return;
  }
  // The work stops at its next yield, the engine through its message sink,
  // keeping any older archive; the list is saved once the work has let go.
  if (busy_) {
    fs::RequestStop();
    closing_ = true;
  } else {
    SaveFolderList();
  }
  event->accept();
  QCoreApplication::quit();
}

}  // namespace ui
