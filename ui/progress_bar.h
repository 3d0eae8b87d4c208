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

  // Shown instead of the percentage until ClearRunText.  Screen readers
  // are told each new text through the bar's accessible description (its
  // value, the percentage, they hear as the bar moves).
  void SetRunText(const QString& text) {
    if (text == runText_) return;
    if (runText_.isNull()) idleDescription_ = accessibleDescription();
    runText_ = text;
    setAccessibleDescription(text);
    update();
  }
  void ClearRunText() {
    if (runText_.isNull()) return;
    runText_ = QString();
    setAccessibleDescription(idleDescription_);
    update();
  }
  // Shown at rest (value 0, no run text) instead of "0%" when not empty:
  // the choices that differ from the defaults.
  void SetIdleText(const QString& text) {
    idleText_ = text;
    update();
  }
  QString text() const override {
    if (!runText_.isNull()) return runText_;
    if (!idleText_.isEmpty() && value() == 0) return idleText_;
    return QProgressBar::text();
  }

 private:
  QString runText_;
  QString idleDescription_;
  QString idleText_;
};

}  // namespace ui
