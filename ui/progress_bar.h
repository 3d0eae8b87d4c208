// The main window's progress bar.  While a run works it shows a text of its
// own (the folder, i of n, the time left) exactly as given: folder names may
// hold "%", which the bar's format would read as a placeholder.
#pragma once

#include <QProgressBar>

namespace ui {

class ProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  using QProgressBar::QProgressBar;

  // Shown instead of the percentage until ClearRunText.
  void SetRunText(const QString& text) {
    runText_ = text;
    update();
  }
  void ClearRunText() {
    runText_ = QString();
    update();
  }
  QString text() const override { return runText_.isNull() ? QProgressBar::text() : runText_; }

 private:
  QString runText_;
};

}  // namespace ui
