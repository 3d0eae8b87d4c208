// The details of a run, opened from its closing message: each folder's
// outcome with the engine's lines, in a read-only text the user can select,
// copy and search, and "Save Report…", which writes the same JSON or CSV
// report as orlanvey-cli's --report.
#pragma once

#include <QDialog>
#include <QString>

#include "core/run_account.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {

// The text the details show: one block per folder, its outcome on the
// first line and its engine lines below.
QString DetailsText(const core::RunAccount& account);

class RunDetails : public QDialog {
  Q_OBJECT

 public:
  explicit RunDetails(const core::RunAccount& account, QWidget* owner = nullptr);

  // Moves the selection to the next place that holds the find field's text,
  // from the top again after the last; false when there is none.
  bool FindNext();
  // Asks for a file name through the save dialog and writes the report; a
  // failure is named in a plain message.  False when nothing was written.
  bool SaveReport();

  QPlainTextEdit* Text() const { return text_; }
  QLineEdit* FindField() const { return find_; }

 private:
  core::RunAccount account_;
  QPlainTextEdit* text_ = nullptr;
  QLineEdit* find_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace ui
