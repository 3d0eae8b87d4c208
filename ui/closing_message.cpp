/*
 * Builds the texts a run ends with: the one-line summary, the closing message, and the account
 * given after Stop. The summary takes its counts from core::Totals and from each folder's outcome,
 * and the closing message prefixes notes on renamed archives. Both the closing message and the
 * stop account end with Sections, which lists folders that had files left out and folders with no
 * archive. Every phrase goes through ClosingMessage::tr, and Numerus turns the English "(s)" into
 * the right plural.
 */
#include "closing_message.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ui {
namespace {

// tr takes its plural count as an int.
int Count(uint64_t n) { return static_cast<int>(n); }

QString Native(const std::string& path) { return QDir::toNativeSeparators(QString::fromStdString(path)); }

// A heading with the folders it names, one a line.
QString FolderSection(const QString& heading, const QStringList& folders) {
  return heading + "\n" + folders.join('\n');
}

// Each non-empty section starts with a blank line, folders keep account order, and the result is
// empty when no folder needs a look.
QString Sections(const core::RunAccount& account) {
  QStringList withWarnings, failed;
  for (const core::FolderOutcome& f : account.folders) {
    if (f.status == core::FolderStatus::kMadeWithWarnings) withWarnings << Native(f.folder);
    if (f.status == core::FolderStatus::kFailed) failed << Native(f.folder);
  }
  QString text;
  if (!withWarnings.isEmpty())
    text += "\n\n" + FolderSection(Numerus(ClosingMessage::tr("Files were left out of the archives of %n folder(s):",
                                                              nullptr, Count(withWarnings.size())),
                                           Count(withWarnings.size())),
                                   withWarnings);
  if (!failed.isEmpty())
    text += "\n\n" + FolderSection(Numerus(ClosingMessage::tr("No archive was made for %n folder(s):", nullptr,
                                                              Count(failed.size())),
                                           Count(failed.size())),
                                   failed);
  return text;
}

}  // namespace

// tr has already put the number in, so "%n archive(s) made" with 3 becomes "3 archive(s) made" and
// then "3 archives made". A translation without "(s)" passes through unchanged.
QString Numerus(QString text, int n) { return text.replace("(s)", n == 1 ? "" : "s"); }

namespace {

// What the run's rules left out, in every folder: "12 hidden files left out,
// 3 excluded, 1 link to a folder not followed."; empty when nothing was.
QString LeftOutByRuleSentence(const core::LeftOutByRuleCounts& counts) {
  QStringList parts;
  const int hidden = Count(counts.hidden), excluded = Count(counts.excluded), links = Count(counts.folderLinks);
  // A count of one uses its own singular source text instead of Numerus.
  if (hidden > 0)
    parts << (hidden == 1 ? ClosingMessage::tr("1 hidden file left out")
                          : ClosingMessage::tr("%n hidden files left out", nullptr, hidden));
  if (excluded > 0) parts << ClosingMessage::tr("%n excluded", nullptr, excluded);
  if (links > 0)
    parts << (links == 1 ? ClosingMessage::tr("1 link to a folder not followed")
                         : ClosingMessage::tr("%n links to folders not followed", nullptr, links));
  // For example, 2 hidden and 1 excluded give "2 hidden files left out, 1 excluded.".
  return parts.isEmpty() ? QString() : parts.join(", ") + ".";
}

}  // namespace

std::string RunSummary(const core::RunAccount& account) {
  core::RunTotals t = core::Totals(account);
  int leftOut = 0, changed = 0;
  for (const core::FolderOutcome& f : account.folders) {
    // These count folders, not files: one folder with many left-out files adds 1.
    leftOut += core::HasFilesLeftOut(f) ? 1 : 0;
    changed += core::HasFilesChangedWhileRead(f) ? 1 : 0;
  }
  QString made = Numerus(ClosingMessage::tr("%n archive(s) made", nullptr, Count(t.made)), Count(t.made));
  if (leftOut > 0) made += " " + ClosingMessage::tr("(%n with files left out)", nullptr, leftOut);
  if (changed > 0) made += " " + ClosingMessage::tr("(%n with files that changed while read)", nullptr, changed);
  QString text = ClosingMessage::tr("%1, %2, %3, %4.")
                     .arg(made, ClosingMessage::tr("%n unchanged", nullptr, Count(t.unchanged)),
                          ClosingMessage::tr("%n renamed", nullptr, Count(t.renamed)),
                          ClosingMessage::tr("%n failed", nullptr, Count(t.failed)));
  // The rule sentence follows the summary after a space, and only when some rule left a file out.
  if (QString byRule = LeftOutByRuleSentence(core::CountLeftOutByRule(account)); !byRule.isEmpty()) text += " " + byRule;
  return text.toStdString();
}

std::string ClosingMessageText(const core::RunAccount& account) {
  QString text = ClosingMessage::tr("Done.");
  // Notes are given only for renamed folders whose status is neither failed nor stopped.
  for (const core::FolderOutcome& f : account.folders)
    if (f.renamed && f.status != core::FolderStatus::kFailed && f.status != core::FolderStatus::kStopped)
      text += "\n" + ClosingMessage::tr("%1 was archived as %2: an earlier folder in the list has an archive of the "
                                        "same name.")
                         .arg(Native(f.folder), QFileInfo(QString::fromStdString(f.archivePath)).fileName());
  text += "\n\n" + QString::fromStdString(RunSummary(account)) + Sections(account);
  return text.toStdString();
}

std::string StopAccountText(const core::RunAccount& account) {
  core::RunTotals t = core::Totals(account);
  int stopped = 0, notStarted = 0;
  bool olderKept = false;
  for (const core::FolderOutcome& f : account.folders) {
    if (f.status != core::FolderStatus::kStopped) continue;
    if (!f.begun) {
      ++notStarted;
      continue;
    }
    ++stopped;
    // Reads the disk at the time of the call: a file still at archivePath means the older archive
    // survived the stop.
    olderKept = olderKept || QFileInfo(QString::fromStdString(f.archivePath)).isFile();
  }
  // "Made" is always listed, even at 0. Unchanged, failed, stopped and not started appear only
  // when above zero, and renamed never does.
  QStringList parts{Numerus(ClosingMessage::tr("%n archive(s) made", nullptr, Count(t.made)), Count(t.made))};
  if (t.unchanged > 0) parts << ClosingMessage::tr("%n unchanged", nullptr, Count(t.unchanged));
  if (t.failed > 0) parts << ClosingMessage::tr("%n failed", nullptr, Count(t.failed));
  // One folder is archived at a time, so a stop catches at most one.
  if (stopped > 0)
    parts << (olderKept ? ClosingMessage::tr("%n stopped (its older archive kept)", nullptr, stopped)
                        : ClosingMessage::tr("%n stopped (nothing written)", nullptr, stopped));
  if (notStarted > 0) parts << ClosingMessage::tr("%n not started", nullptr, notStarted);
  QString text = ClosingMessage::tr("Stopped.") + " " + parts.join(", ") + ".";
  return (text + Sections(account)).toStdString();
}

}  // namespace ui
