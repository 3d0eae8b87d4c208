/*
 * Builds the run's per-folder details as text and shows them in a dialog that can search and save
 * them. DetailsText gives each folder a block of its path, its outcome, figures when an archive
 * stands from the run, and the engine's error or warnings, with a blank line between blocks. The
 * dialog shows that text read-only, searches it with wraparound, and writes a JSON or CSV report
 * through core::WriteReport after refusing a target that is one of the run's archives, not an
 * ordinary file, or a symbolic link.
 */
#include "run_details.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "closing_message.h"
#include "core/run_report.h"
#include "seams.h"

namespace ui {
namespace {

constexpr int kWidthPx = 640;
constexpr int kHeightPx = 420;

QString Native(const std::string& path) { return QDir::toNativeSeparators(QString::fromStdString(path)); }

QString Bytes(uint64_t bytes) { return QLocale().formattedDataSize(static_cast<qint64>(bytes)); }

// A folder without a new archive still has its older one, if it had one.
bool OlderKept(const core::FolderOutcome& f) { return QFileInfo(QString::fromStdString(f.archivePath)).isFile(); }

// For failed or stopped folders the archive is named only when a file exists at its path when this
// text is built; a stopped folder not yet begun was never reached by the run.
QString Outcome(const core::FolderOutcome& f) {
  const QString archive = Native(f.archivePath);
  switch (f.status) {
    case core::FolderStatus::kMade:
      return RunDetails::tr("Made: %1").arg(archive);
    case core::FolderStatus::kMadeWithWarnings:
      return RunDetails::tr("Made with files left out: %1").arg(archive);
    case core::FolderStatus::kRenamed:
      return RunDetails::tr("Made as %1: an earlier folder in the list has an archive of the same name.")
          .arg(archive);
    case core::FolderStatus::kUnchanged:
      return RunDetails::tr("Unchanged: %1 already held these files.").arg(archive);
    case core::FolderStatus::kFailed:
      return OlderKept(f) ? RunDetails::tr("Failed: no archive was made; an older %1 was left as it was.").arg(archive)
                          : RunDetails::tr("Failed: no archive was made.");
    case core::FolderStatus::kStopped:
      if (!f.begun) return RunDetails::tr("Not started.");
      return OlderKept(f) ? RunDetails::tr("Stopped: no archive was made; an older %1 was left as it was.").arg(archive)
                          : RunDetails::tr("Stopped: no archive was made.");
  }
  // Reached only for a status outside the listed ones.
  return QString();
}

QString Figures(const core::FolderOutcome& f) {
  return Numerus(RunDetails::tr("%n file(s)", nullptr, static_cast<int>(f.files)), static_cast<int>(f.files)) + ", " +
         RunDetails::tr("%1 read, %2 written").arg(Bytes(f.bytesRead), Bytes(f.bytesWritten));
}

}  // namespace

QString DetailsText(const core::RunAccount& account) {
  QStringList blocks;
  for (const core::FolderOutcome& f : account.folders) {
    QStringList lines{Native(f.folder), Outcome(f)};
    bool made = f.status == core::FolderStatus::kMade || f.status == core::FolderStatus::kMadeWithWarnings ||
                f.status == core::FolderStatus::kRenamed || f.status == core::FolderStatus::kUnchanged;
    // Figures only for the statuses where an archive stands at archivePath; failed and stopped
    // folders have none.
    if (made) lines << Figures(f);
    // The engine's own lines, as it wrote them.
    QString engine = QString::fromStdString(f.status == core::FolderStatus::kFailed ? f.error : f.warnings).trimmed();
    if (!engine.isEmpty()) lines << engine;
    blocks << lines.join('\n');
  }
  return blocks.join("\n\n");
}

// The text is filled once here from the account, then only searched and saved.
RunDetails::RunDetails(const core::RunAccount& account, QWidget* owner) : QDialog(owner), account_(account) {
  setObjectName("RunDetails");
  setWindowTitle(tr("Orlanvey: Details"));
  resize(kWidthPx, kHeightPx);
  auto* layout = new QVBoxLayout(this);

  auto* findLabel = new QLabel(tr("&Find:"), this);
  find_ = new QLineEdit(this);
  find_->setObjectName("DetailsFind");
  find_->setAccessibleName(tr("Find in the details"));
  findLabel->setBuddy(find_);
  connect(find_, &QLineEdit::returnPressed, this, [this] { FindNext(); });
  auto* findRow = new QHBoxLayout;
  findRow->addWidget(findLabel);
  findRow->addWidget(find_);
  layout->addLayout(findRow);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName("DetailsText");
  text_->setReadOnly(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setPlainText(DetailsText(account_));
  text_->setAccessibleName(tr("Each folder's outcome"));
  text_->setAccessibleDescription(tr("Each folder of the run, what became of it and the archiver's lines."));
  layout->addWidget(text_);

  auto* buttons = new QDialogButtonBox(this);
  save_ = buttons->addButton(tr("&Save Report…"), QDialogButtonBox::ActionRole);
  save_->setObjectName("SaveReport");
  QPushButton* close = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
  close->setObjectName("CloseDetails");
  connect(save_, &QPushButton::clicked, this, [this] { SaveReport(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Return in the find field finds; it never closes the window.
  save_->setAutoDefault(false);
  close->setAutoDefault(false);
}

// Searches forward from the cursor; at the end it moves the cursor to the start and tries once
// more, so the search wraps. False for an empty field or no match anywhere.
bool RunDetails::FindNext() {
  const QString wanted = find_->text();
  if (wanted.isEmpty()) return false;
  if (text_->find(wanted)) return true;
  QTextCursor top = text_->textCursor();
  top.movePosition(QTextCursor::Start);
  text_->setTextCursor(top);
  return text_->find(wanted);
}

bool RunDetails::SaveReport() {
  // The suggested report sits in the run's output folder.
  QString suggested = QDir(QString::fromStdString(account_.outputFolder)).filePath("orlanvey-report.json");
  QString path = CurrentSeams().saveFileDialog(this, tr("Save Report"), suggested,
                                               tr("JSON report (*.json);;CSV report (*.csv)"));
  if (path.isEmpty()) return false;
  // A report is written only as a file of its own: never over an archive of
  // the run, a folder or anything else that is not an ordinary file.
  QFileInfo target(path);
  // Paths are compared by canonical path when both exist; otherwise by cleaned absolute path,
  // since canonicalFilePath gives empty text for a missing file.
  auto same = [&target](const std::string& other) {
    QFileInfo o(QString::fromStdString(other));
    if (o.exists() && target.exists()) return o.canonicalFilePath() == target.canonicalFilePath();
    return QDir::cleanPath(o.absoluteFilePath()) == QDir::cleanPath(target.absoluteFilePath());
  };
  bool ownArchive = false;
  for (const core::FolderOutcome& f : account_.folders) ownArchive = ownArchive || same(f.archivePath);
  // Refused when the target is any folder's archive path, exists but is not an ordinary file, or
  // is a symbolic link.
  if (ownArchive || (target.exists() && !target.isFile()) || target.isSymLink()) {
    CurrentSeams().message(this, tr("The report was not saved: %1 is not a report file.")
                                     .arg(QDir::toNativeSeparators(path)));
    return false;
  }
  std::string error;
  // On failure WriteReport's error text is shown with the path and false is returned.
  if (core::WriteReport(QDir::toNativeSeparators(path).toStdString(), account_, std::string(), error)) return true;
  CurrentSeams().message(this, tr("The report could not be saved to %1:\n%2")
                                   .arg(QDir::toNativeSeparators(path), QString::fromStdString(error)));
  return false;
}

}  // namespace ui
