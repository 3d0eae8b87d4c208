// The "Options…" dialog and the choices it gives the window's runs: on the
// offscreen platform, with every dialog answered through the seams.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <filesystem>

#include "core/code_module.h"
#include "fs/yield.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "ui/form1.h"
#include "ui/options_dialog.h"
#include "ui/seams.h"

using testing_support::TempDir;

namespace {

// Finds a control by object name anywhere below the parent. qFatal ends the whole test binary when
// the name is absent, so a renamed control is reported by name instead of as a null dereference.
template <class T>
T* Child(QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(name);
  if (child == nullptr) qFatal("no control %s", name);
  return child;
}

}  // namespace

class OptionsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test. Every message and question is recorded in the members, so a test can
  // compare exactly what the user would have seen. A question is answered with answer_, so the
  // test decides yes or no. answer_ is not reset here; each test sets it where it matters.
  void init() {
    settingsDir_ = std::make_unique<TempDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir_->str()));
    messages_.clear();
    questions_.clear();
    ui::Seams& seams = ui::CurrentSeams();
    seams.message = [this](QWidget*, const QString& text) { messages_ << text; };
    seams.errorReport = [this](QWidget*, const QString& text) { messages_ << "report: " + text; };
    seams.question = [this](QWidget*, const QString& text) {
      questions_ << text;
      return answer_;
    };
    // The closing message is recorded like any other message, and the seam returns false.
    seams.closingMessage = [this](QWidget*, const QString& text, const std::function<void()>&) {
      messages_ << text;
      return false;
    };
    seams.notify = [](QWidget*, const QString&, const QString&) {};
    seams.openUrl = [](const QUrl&) {};
    seams.random = [] { return 0.5; };
    // Points the archiving engine at the library given by the build, so runs in these tests
    // archive for real.
    core::SetEngineLibraryPath(ZIP32_PATH);
    fs::ClearStop();
    work_ = std::make_unique<TempDir>();
  }

  void cleanup() {
    ui::ResetSeams();
    work_.reset();
    settingsDir_.reset();
  }

  // The dialog's controls give the choices; a pattern that cannot name an
  // archive keeps the dialog open and says why.
  void dialogControlsGiveTheChoices() {
    ui::WindowChoices start;
    ui::OptionsDialog dialog(start, nullptr);
    // Choices from a default-constructed value pass through the dialog unchanged until a control
    // is touched.
    QCOMPARE(dialog.Choices(), start);
    auto* level = Child<QComboBox>(dialog, "LevelCombo");
    QCOMPARE(level->currentText(), QString("Normal"));
    QStringList levels;
    for (int i = 0; i < level->count(); ++i) levels << level->itemText(i);
    QCOMPARE(levels, QStringList({"Normal", "Store (no compression)", "Fastest", "Maximum (slow)"}));
    // Index 3 is "Maximum (slow)", which matches expected.level = kLevelMaximum below.
    level->setCurrentIndex(3);
    Child<QLineEdit>(dialog, "NamePatternEdit")->setText("{name}-{date}");
    Child<QCheckBox>(dialog, "HiddenCheck")->setChecked(true);
    // The input holds an empty line and a CRLF ending, yet only two excludes are expected. So
    // empty lines are dropped and the "\r" is trimmed.
    Child<QPlainTextEdit>(dialog, "ExcludesEdit")->setPlainText("*.tmp\n\nnode_modules\r\n");
    auto* create = Child<QCheckBox>(dialog, "CreateOutputCheck");
    QCOMPARE(create->text(), QString("Create the output folder if it is missing"));
    create->setChecked(true);
    Child<QCheckBox>(dialog, "EncryptCheck")->setChecked(true);
    QCOMPARE(Child<QLabel>(dialog, "EncryptionNote")->text(),
             QString("File and folder names, sizes and dates stay visible in an encrypted ZIP archive; only the "
                     "contents are encrypted."));
    ui::WindowChoices expected;
    expected.level = ui::kLevelMaximum;
    expected.namePattern = "{name}-{date}";
    expected.includeHidden = true;
    expected.excludes = {"*.tmp", "node_modules"};
    expected.createOutput = true;
    expected.encrypt = true;
    QCOMPARE(dialog.Choices(), expected);
    QCOMPARE(QString::fromStdString(ui::ChoicesSummary(expected)),
             QString("Options: maximum compression, name {name}-{date}, hidden files, 2 exclusions, "
                     "create the output folder, encrypted with a password"));
    // Default choices give an empty summary, which leaves the bar showing its plain percentage.
    QCOMPARE(ui::ChoicesSummary(ui::WindowChoices{}), std::string());

    Child<QLineEdit>(dialog, "NamePatternEdit")->setText("{when}");
    // "{when}" is not a field the pattern knows. accept() then leaves the result Rejected, meaning
    // the dialog stayed open, and gives exactly one message naming the field.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].contains("unknown field {when}"));
  }

  // Choices made in the dialog reach the run, are remembered, show in the
  // bar at rest, and a missing output folder is created once the user says
  // so.  The new button sits in a row of its own below the others.
  void windowRunsWithTheChosenOptions() {
    // The 20000-byte file lets the stored method be checked later. The hidden file and the .tmp
    // file exercise includeHidden and the exclude rule.
    work_->Write("Photos/a.txt", std::string(20000, 'a'));
    work_->Write("Photos/.hidden", "h");
    work_->Write("Photos/skip.tmp", "t");
    // Two levels that do not exist yet, so the run must ask before creating them.
    const std::string out = work_->str() + "/made/here";
    {
      ui::Form1 form(ORLANVEY_APP_DIR);
      form.Load();
      QCOMPARE(form.size(), QSize(536, 370));
      auto* options = Child<QPushButton>(form, "PushButton8");
      QCOMPARE(options->text(), QString("&Options\u2026"));
      // The Options button spans y = 335 to 362, which leaves 8 px to the window's 370 px height.
      QCOMPARE(options->geometry(), QRect(8, 335, 520, 27));
      auto* bar = Child<QProgressBar>(form, "ProgressBar1");
      QCOMPARE(bar->text(), QString("0%"));

      ui::WindowChoices chosen;
      chosen.level = ui::kLevelStore;
      chosen.namePattern = "{name}-stored";
      chosen.includeHidden = true;
      chosen.excludes = {"*.tmp"};
      chosen.createOutput = true;
      int shown = 0;
      // Counts each call, and fills in the choices only when handed defaults. A second call, or
      // one that starts from other choices, returns false and leaves them as they were.
      ui::CurrentSeams().optionsDialog = [&](QWidget*, ui::WindowChoices& choices) {
        ++shown;
        if (!(choices == ui::WindowChoices{})) return false;
        choices = chosen;
        return true;
      };
      QTest::mouseClick(options, Qt::LeftButton);
      QCOMPARE(shown, 1);
      QCOMPARE(form.Choices(), chosen);
      QCOMPARE(bar->text(), QString::fromStdString(ui::ChoicesSummary(chosen)));

      Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
      // The folder dialog seam returns Photos, so the click on PushButton4 adds that one folder.
      ui::CurrentSeams().folderDialog = [&](QWidget*, const QString&) {
        return QString::fromStdString(work_->str() + "/Photos");
      };
      QTest::mouseClick(Child<QPushButton>(form, "PushButton4"), Qt::LeftButton);
      // First refused: nothing is created and the run says as always.
      answer_ = false;
      QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
      QCOMPARE(questions_, QStringList({QString::fromStdString("The folder " + out + " does not exist.\nCreate it?")}));
      QCOMPARE(messages_, QStringList({QString::fromStdString("The folder does not exist.\n" + out)}));
      QVERIFY(!std::filesystem::exists(out));
      answer_ = true;
      messages_.clear();
      // With the answer "yes", the folder is created and the run ends in a single message starting
      // "Done.".
      QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
      QCOMPARE(messages_.size(), 1);
      QVERIFY2(messages_[0].startsWith("Done."), qPrintable(messages_[0]));
    }
    // The pattern "{name}-stored" applied to the folder Photos gives this file name.
    const std::string zip = out + "/Photos-stored.zip";
    testing_support::ExpectAllReadersAccept(zip);
    auto entries = testing_support::ByName(testing_support::ReadWithPython(zip));
    // Method 0 is the ZIP "stored" method, so kLevelStore reached the engine.
    QCOMPARE(entries["Photos/a.txt"].method, 0);
    // Remembered for the next start.
    ui::Form1 again(ORLANVEY_APP_DIR);
    again.Load();
    QCOMPARE(again.Choices().namePattern, std::string("{name}-stored"));
    QCOMPARE(again.Choices().level, ui::kLevelStore);
    QVERIFY(again.Choices().createOutput);
  }

  // The password is asked twice for each run, reaches the archive, and is
  // found in no setting; two different answers run nothing.
  void encryptedRunAsksThePasswordTwice() {
    work_->Write("Notes/n.txt", std::string(5000, 'n'));
    const std::string out = work_->Folder("out").string();
    const QString secret = "Kx7-window-secret";
    ui::WindowChoices chosen;
    chosen.encrypt = true;
    QStringList answers;
    QStringList prompts;
    ui::CurrentSeams().password = [&](QWidget*, const QString& prompt) {
      prompts << prompt;
      // Each prompt takes the next queued answer, and an empty string once the queue is empty.
      return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    ui::CurrentSeams().optionsDialog = [&](QWidget*, ui::WindowChoices& choices) {
      choices = chosen;
      return true;
    };
    ui::CurrentSeams().folderDialog = [&](QWidget*, const QString&) {
      return QString::fromStdString(work_->str() + "/Notes");
    };
    ui::Form1 form(ORLANVEY_APP_DIR);
    form.Load();
    QTest::mouseClick(Child<QPushButton>(form, "PushButton8"), Qt::LeftButton);
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    QTest::mouseClick(Child<QPushButton>(form, "PushButton4"), Qt::LeftButton);
    // Two different answers end the run with one message and no archive.
    answers = {secret, "something else"};
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    QCOMPARE(messages_, QStringList({"The two passwords differ. Nothing was archived."}));
    QVERIFY(!std::filesystem::exists(out + "/Notes.zip"));
    messages_.clear();
    answers = {secret, secret};
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    // Four prompts in all: two from the refused run and two from this one.
    QCOMPARE(prompts.size(), 4);
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith("Done."), qPrintable(messages_[0]));
    const std::string zip = testing_support::ToolPath(out + "/Notes.zip");
    // 7-Zip's test command must accept the archive with the password and reject it with a wrong
    // one, so the password really encrypted the contents.
    QCOMPARE(testing_support::RunTool({"7zz", "t", "-p" + secret.toStdString(), zip}).exitCode, 0);
    QVERIFY(testing_support::RunTool({"7zz", "t", "-pwrong", zip}).exitCode != 0);
    // Nothing of the password in the settings.
    QSettings().sync();
    // Searches every file under the test's settings folder for the password text.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(settingsDir_->path()))
      if (entry.is_regular_file())
        QVERIFY2(testing_support::ReadFile(entry.path()).find(secret.toStdString()) == std::string::npos,
                 qPrintable(QString::fromStdString(entry.path().string())));
  }

 private:
  std::unique_ptr<TempDir> settingsDir_;
  std::unique_ptr<TempDir> work_;
  QStringList messages_;
  QStringList questions_;
  bool answer_ = false;
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
