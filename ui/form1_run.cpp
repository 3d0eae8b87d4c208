// The main window while work runs: the controls it locks, the progress bar's
// value and text, the message that ends a run, and closing the window in the
// middle of one.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <cmath>

#include "closing_message.h"
#include "form1.h"
#include "fs/path_text.h"
#include "fs/yield.h"
#include "progress_bar.h"
#include "seams.h"
#include "settings/settings_store.h"

namespace ui {
namespace {

constexpr const char* kStartCaption = "Start Zipping";
constexpr const char* kStopCaption = "Stop";
constexpr const char* kCloseQuestion = "A run is in progress. Stop it and quit?";
// Room the bar's text leaves free at either end.
constexpr int kBarTextMarginPx = 8;

}  // namespace

void Form1::SetBusy(bool busy, bool running) {
  busy_ = busy;
  running_ = busy && running;
  for (QPushButton* b : {pushButton1_, pushButton3_, pushButton4_, pushButton5_, pushButton7_}) b->setEnabled(!busy);
  pushButton2_->setText(busy ? kStopCaption : kStartCaption);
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
  std::optional<double> left = timeLeft_.Update(position, CurrentSeams().clock(), bytesDone, bytesTotal);
  SetBarText(RunBarText(fs::LastPathPart(folder), position, count, left));
}

void Form1::SetBarText(const std::string& text) {
  int room = progressBar1_->contentsRect().width() - 2 * kBarTextMarginPx;
  progressBar1_->SetRunText(
      progressBar1_->fontMetrics().elidedText(QString::fromStdString(text), Qt::ElideMiddle, room));
}

void Form1::ShowDone(const std::string& text, const core::RunAccount& account) {
  // The run has nothing left to stop while its message is up.
  pushButton2_->setText(kStartCaption);
  QString message = QString::fromStdString(ClosingMessageText(text, account));
  if (!isActiveWindow())
    CurrentSeams().notify(this, "Orlanvey", QString::fromStdString(text + " " + RunSummary(account)));
  if (CurrentSeams().closingMessage(this, message))
    CurrentSeams().openUrl(QUrl::fromLocalFile(QString::fromStdString(account.outputFolder)));
}

void Form1::closeEvent(QCloseEvent* event) {
  // A run is only given up when the user says so; a stop already asked for
  // needs no second question.
  if (running_ && !fs::StopRequested() && !CurrentSeams().question(this, kCloseQuestion)) {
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
