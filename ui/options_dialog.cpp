/*
 * Turns the window's archive choices to and from their settings, a one-line summary and run
 * options, and shows the dialog that edits them. The kLevels table holds every offered level:
 * LoadChoices accepts only a stored level found in it, the dialog fills its combo from it, and
 * ChoicesSummary takes its phrases from it. Excludes pass through Lines and Joined, so they are
 * stored and edited as newline-separated text. The dialog's accept refuses an unusable name
 * pattern before closing, and RunOptionsDialog takes Choices only after OK.
 */
#include "options_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>

#include "seams.h"

namespace ui {
namespace {

// A text marked with QT_TRANSLATE_NOOP, in the window's language.
QString Translated(const char* text) { return QCoreApplication::translate("ui::OptionsDialog", text); }

// One offered level: the number stored and handed on, its name in the combo, and its phrase in the
// summary; the default's phrase is empty because ChoicesSummary never shows that level.
struct LevelName {
  int level;
  const char* shown;    // in the dialog
  const char* summary;  // in the summary line
};

const LevelName kLevels[] = {
    {core::kEngineDefaultLevel, QT_TRANSLATE_NOOP("ui::OptionsDialog", "Normal"), ""},
    {kLevelStore, QT_TRANSLATE_NOOP("ui::OptionsDialog", "Store (no compression)"),
     QT_TRANSLATE_NOOP("ui::OptionsDialog", "stored without compression")},
    {kLevelFastest, QT_TRANSLATE_NOOP("ui::OptionsDialog", "Fastest"),
     QT_TRANSLATE_NOOP("ui::OptionsDialog", "fastest compression")},
    {kLevelMaximum, QT_TRANSLATE_NOOP("ui::OptionsDialog", "Maximum (slow)"),
     QT_TRANSLATE_NOOP("ui::OptionsDialog", "maximum compression")},
};

// How flags are stored; LoadChoices reads anything but kTrue as false, a missing key included.
constexpr const char* kTrue = "1";
constexpr const char* kFalse = "0";

// Splits on '\n', drops one trailing '\r' from each piece and skips empty pieces. Looping while at
// <= size takes the piece after the last newline; e.g. "a\r\n\nb" gives "a" (indexes 0 to 1),
// skips the empty piece at 3, then gives "b" with end at 5, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// Puts a newline between lines and none after the last, so Lines reads back the same list it made.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

// Each value falls back on its own: a level not in kLevels keeps the default, a stored pattern
// that NamePatternProblem objects to keeps the default pattern, and flags are true only when
// stored as exactly kTrue.
WindowChoices LoadChoices(settings::SettingsStore& store) {
  WindowChoices c;
  const std::string level = store.Read(kLevelKey, "");
  // Comparing texts rather than parsing keeps out any number not offered: "10" matches
  // kLevelMaximum, while "7" or "abc" leave the default.
  for (const LevelName& l : kLevels)
    if (level == std::to_string(l.level)) c.level = l.level;
  const std::string pattern = store.Read(kNamePatternKey, c.namePattern);
  if (core::NamePatternProblem(pattern).empty()) c.namePattern = pattern;
  c.includeHidden = store.Read(kHiddenKey, kFalse) == kTrue;
  c.excludes = Lines(store.Read(kExcludesKey, ""));
  c.createOutput = store.Read(kCreateOutputKey, kFalse) == kTrue;
  c.encrypt = store.Read(kEncryptKey, kFalse) == kTrue;
  return c;
}

// Every key is written, defaults included; excludes as one newline-joined value.
void SaveChoices(settings::SettingsStore& store, const WindowChoices& c) {
  store.Write(kLevelKey, std::to_string(c.level));
  store.Write(kNamePatternKey, c.namePattern);
  store.Write(kHiddenKey, c.includeHidden ? kTrue : kFalse);
  store.Write(kExcludesKey, Joined(c.excludes));
  store.Write(kCreateOutputKey, c.createOutput ? kTrue : kFalse);
  store.Write(kEncryptKey, c.encrypt ? kTrue : kFalse);
}

std::string ChoicesSummary(const WindowChoices& c) {
  QStringList parts;
  for (const LevelName& l : kLevels)
    if (c.level == l.level && l.level != core::kEngineDefaultLevel) parts.push_back(Translated(l.summary));
  if (c.namePattern != core::kDefaultNamePattern)
    parts.push_back(
        QCoreApplication::translate("ui::OptionsDialog", "name %1").arg(QString::fromStdString(c.namePattern)));
  if (c.includeHidden) parts.push_back(QCoreApplication::translate("ui::OptionsDialog", "hidden files"));
  if (!c.excludes.empty()) {
    const int n = static_cast<int>(c.excludes.size());
    // English has no catalogue: its plural is made here.
    parts.push_back(QCoreApplication::translate("ui::OptionsDialog", "%n exclusion(s)", nullptr, n)
                        .replace("(s)", n == 1 ? "" : "s"));
  }
  if (c.createOutput) parts.push_back(QCoreApplication::translate("ui::OptionsDialog", "create the output folder"));
  if (c.encrypt) parts.push_back(QCoreApplication::translate("ui::OptionsDialog", "encrypted with a password"));
  // Empty text rather than a bare "Options:" when every choice is the default.
  if (parts.empty()) return "";
  return QCoreApplication::translate("ui::OptionsDialog", "Options: %1").arg(parts.join(", ")).toStdString();
}

// Copies every choice except encrypt into the run options.
void ApplyChoices(const WindowChoices& c, core::RunOptions& options) {
  options.level = c.level;
  options.namePattern = c.namePattern;
  options.includeHidden = c.includeHidden;
  options.excludes = c.excludes;
  options.createOutput = c.createOutput;
}

OptionsDialog::OptionsDialog(const WindowChoices& choices, QWidget* parent) : QDialog(parent) {
  setObjectName("OptionsDialog");
  setWindowTitle(tr("Options"));
  auto* form = new QFormLayout;

  level_ = new QComboBox(this);
  level_->setObjectName("LevelCombo");
  for (const LevelName& l : kLevels) level_->addItem(Translated(l.shown), l.level);
  // findData gives -1 for a level not in the combo; max with 0 then selects the first entry, the
  // engine's default.
  level_->setCurrentIndex(std::max(0, level_->findData(choices.level)));
  form->addRow(tr("&Compression:"), level_);

  namePattern_ = new QLineEdit(QString::fromStdString(choices.namePattern), this);
  namePattern_->setObjectName("NamePatternEdit");
  namePattern_->setToolTip(tr("{name} is the folder's name, {date} the run's date (YYYY-MM-DD), {time} its time "
                              "(HHMMSS); \".zip\" is added."));
  form->addRow(tr("Archive &name:"), namePattern_);

  hidden_ = new QCheckBox(tr("Include &hidden files"), this);
  hidden_->setObjectName("HiddenCheck");
  hidden_->setChecked(choices.includeHidden);
  form->addRow(hidden_);

  excludes_ = new QPlainTextEdit(QString::fromStdString(Joined(choices.excludes)), this);
  excludes_->setObjectName("ExcludesEdit");
  excludes_->setTabChangesFocus(true);
  excludes_->setPlaceholderText("node_modules\n*.tmp\nbuild/**");
  excludes_->setToolTip(tr("One pattern a line, matched against each entry's path within the folder and against "
                           "its name."));
  form->addRow(tr("&Leave out:"), excludes_);

  createOutput_ = new QCheckBox(tr("Create the output folder if it is missing"), this);
  createOutput_->setObjectName("CreateOutputCheck");
  createOutput_->setChecked(choices.createOutput);
  form->addRow(createOutput_);

  encrypt_ = new QCheckBox(tr("&Encrypt with a password (AES-256)"), this);
  encrypt_->setObjectName("EncryptCheck");
  encrypt_->setChecked(choices.encrypt);
  form->addRow(encrypt_);
  auto* note = new QLabel(tr(kEncryptionNote), this);
  note->setObjectName("EncryptionNote");
  note->setWordWrap(true);
  form->addRow(note);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("OptionsButtons");
  connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// Reads the controls without judging the pattern; accept is what refuses an unusable one. Blank
// lines typed among the excludes are dropped by Lines.
WindowChoices OptionsDialog::Choices() const {
  WindowChoices c;
  c.level = level_->currentData().toInt();
  c.namePattern = namePattern_->text().toStdString();
  c.includeHidden = hidden_->isChecked();
  c.excludes = Lines(excludes_->toPlainText().toStdString());
  c.createOutput = createOutput_->isChecked();
  c.encrypt = encrypt_->isChecked();
  return c;
}

std::string OptionsDialog::Problem() const { return core::NamePatternProblem(namePattern_->text().toStdString()); }

void OptionsDialog::accept() {
  // A pattern that cannot name an archive is said at once, and the dialog
  // stays open.
  if (std::string problem = Problem(); !problem.empty()) {
    CurrentSeams().message(this, QString::fromStdString(problem));
    namePattern_->setFocus();
    return;
  }
  QDialog::accept();
}

// An empty first answer counts as cancelling, and the second question is not asked. The password
// is set only when both answers match.
bool AskRunPassword(QWidget* owner, std::string& password) {
  QString first =
      CurrentSeams().password(owner, QCoreApplication::translate("ui::OptionsDialog", "Password for the archives:"));
  if (first.isEmpty()) return false;
  QString second =
      CurrentSeams().password(owner, QCoreApplication::translate("ui::OptionsDialog", "The same password again:"));
  const bool same = first == second;
  if (same) password = first.toStdString();
  // Both answers' characters are overwritten with zeros once compared and copied.
  first.fill(QChar(0));
  second.fill(QChar(0));
  if (!same)
    CurrentSeams().message(
        owner, QCoreApplication::translate("ui::OptionsDialog", "The two passwords differ. Nothing was archived."));
  return same;
}

// The dialog starts from the given choices; on Cancel they are left as they were.
bool RunOptionsDialog(QWidget* owner, WindowChoices& choices) {
  OptionsDialog dialog(choices, owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  choices = dialog.Choices();
  return true;
}

}  // namespace ui
