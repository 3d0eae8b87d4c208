// The window's choices of how archives are made, the "Options…" dialog that
// edits them, and how they are remembered and shown.  The dialog is reached
// through a seam (seams.h), so tests answer it in advance.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "core/archiving.h"
#include "settings/settings_store.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ui {

// What the dialog edits.  The defaults make the archives the window always
// made.
struct WindowChoices {
  int level = core::kEngineDefaultLevel;  // the engine's default, or 0 (store), 1 (fastest), 10 (maximum)
  std::string namePattern = core::kDefaultNamePattern;
  bool includeHidden = false;
  std::vector<std::string> excludes;
  bool createOutput = false;
  // Encrypt with AES-256; the password is asked for at each run, twice,
  // and kept only for that run.
  bool encrypt = false;

  bool operator==(const WindowChoices&) const = default;
};

// The levels the dialog offers, by the names it shows them with.
inline constexpr int kLevelStore = 0;
inline constexpr int kLevelFastest = 1;
inline constexpr int kLevelMaximum = 10;  // libdeflate's slow levels start here

// Settings keys: the choices outlive the program (never a password).
inline constexpr const char* kLevelKey = "Level";
inline constexpr const char* kNamePatternKey = "Archive Name";
inline constexpr const char* kHiddenKey = "Include Hidden";
inline constexpr const char* kExcludesKey = "Exclude";
inline constexpr const char* kCreateOutputKey = "Create Output Folder";
inline constexpr const char* kEncryptKey = "Encrypt";

// What the dialog says of an encrypted archive, plainly.
inline constexpr const char* kEncryptionNote = QT_TRANSLATE_NOOP(
    "ui::OptionsDialog",
    "File and folder names, sizes and dates stay visible in an encrypted ZIP archive; only the contents are "
    "encrypted.");

// Reads the remembered choices; a value that cannot be used reads as its
// default.
WindowChoices LoadChoices(settings::SettingsStore& store);
void SaveChoices(settings::SettingsStore& store, const WindowChoices& choices);
// One line that names every choice differing from the default, such as
// "Options: maximum compression, name {name}-{date}, hidden files"; empty
// text when every choice is the default.
std::string ChoicesSummary(const WindowChoices& choices);
// The run options these choices ask for.
void ApplyChoices(const WindowChoices& choices, core::RunOptions& options);

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  OptionsDialog(const WindowChoices& choices, QWidget* parent);
  // The choices as the controls hold them.
  WindowChoices Choices() const;
  // Why the controls' choices cannot be used (a name pattern), or empty text.
  std::string Problem() const;

  void accept() override;

 private:
  QComboBox* level_ = nullptr;
  QLineEdit* namePattern_ = nullptr;
  QCheckBox* hidden_ = nullptr;
  QPlainTextEdit* excludes_ = nullptr;
  QCheckBox* createOutput_ = nullptr;
  QCheckBox* encrypt_ = nullptr;
};

// Asks for the run's password twice through the password seam.  True with
// the password when both answers are the same and not empty; false when the
// user cancelled or the answers differ (then said in a message).
bool AskRunPassword(QWidget* owner, std::string& password);

// The real dialog behind the seam: shows it modally; true and the new
// choices when the user pressed OK.
bool RunOptionsDialog(QWidget* owner, WindowChoices& choices);

}  // namespace ui
