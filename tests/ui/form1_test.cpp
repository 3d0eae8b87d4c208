// The real Form1 on the offscreen platform.  Every dialog, the folder picker
// and the browser are answered through seams set before the action.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "core/code_module.h"
#include "core/run_report.h"
#include "core/window_services.h"
#include "fs/file_helpers.h"
#include "fs/yield.h"
#include "settings/folder_list_setting.h"
#include "settings/settings_store.h"
#include "isolated_settings.h"
#include "test_support.h"
#include "ui/form1.h"
#include "ui/run_details.h"
#include "ui/seams.h"
#include "ui/splash.h"

using testing_support::TempDir;

namespace {

// Answers for the seams, and what the window showed through them.
struct Script {
  // Folder picker answers, used front first, one for each time the window opens the picker. An
  // empty string is a cancelled pick. When the queue is empty the picker seam throws instead of
  // answering.
  std::deque<QString> folderAnswers;
  // Text of every plain message box the window showed, in the order shown. Tests that expect no
  // complaint check that this list is empty.
  QStringList messages;
  // Error reports the window shows when one of its handlers throws. Each entry is the whole report
  // text as the seam received it.
  QStringList reports;
  // Questions the window asked. Every question gets the same answer, questionAnswer, where true
  // means Yes.
  QStringList questions;
  bool questionAnswer = false;
  // Texts of the run's closing messages, "Done." or "Stopped." followed by the counts. This is
  // separate from the plain messages.
  QStringList closingMessages;
  // Return value of the closing-message seam. True acts as if the button that opens the output
  // folder were pressed.
  bool openOutputFolder = false;
  bool openDetails = false;            // "Details…" is pressed in the closing message
  QList<core::RunAccount> details;     // the accounts the details were opened with
  std::deque<QString> saveAnswers;     // answers of the save dialog
  QStringList saveFilters;
  // Desktop notifications, each stored as "title: text".
  QStringList notifications;
  // URLs handed to the browser seam: the home page at start-up and the output folder after a run.
  QList<QUrl> opened;
  // Value returned by every call to the random seam. It stays 0.5 unless a test sets another draw.
  double random = 0.5;
  // Milliseconds the clock seam reports. Time does not move until a test changes this value, so
  // time-left texts come only from the values a test sets.
  int64_t clockMs = 0;
  QList<int> timers;  // the waits asked for, in milliseconds
  // Called with every plain message and every closing message. It lets a test act at the moment a
  // box would be up, while the window is still in the state the box found it in.
  std::function<void(const QString&)> onMessage;
};

// The seam lambdas capture nothing. They reach the current test's script through this pointer, so
// it must point at a live Script before any seam fires; init makes sure of that for every test.
Script* g_script = nullptr;

// Replaces each seam the window uses with one that records into the script or answers from it.
// Call it again after a test swaps in a seam that captures locals, so no seam outlives what it
// captured.
void InstallScript(Script& script) {
  g_script = &script;
  ui::Seams& seams = ui::CurrentSeams();
  seams.message = [](QWidget*, const QString& text) {
    g_script->messages << text;
    if (g_script->onMessage) g_script->onMessage(text);
  };
  seams.errorReport = [](QWidget*, const QString& text) { g_script->reports << text; };
  seams.folderDialog = [](QWidget*, const QString& prompt) {
    // A different prompt means the picker was opened for some other purpose. Throwing turns that
    // into the handler's error report, which the tests see in reports.
    if (prompt != "Please select folder:") throw std::runtime_error("wrong prompt");
    // An unscripted pick also throws. failingHandlerShowsTheErrorReport relies on this to make a
    // handler fail on purpose.
    if (g_script->folderAnswers.empty()) throw std::runtime_error("no folder answer scripted");
    QString answer = g_script->folderAnswers.front();
    g_script->folderAnswers.pop_front();
    return answer;
  };
  seams.question = [](QWidget*, const QString& text) {
    g_script->questions << text;
    return g_script->questionAnswer;
  };
  // The closing message receives the callback that opens the details. Calling it here acts as
  // pressing "Details…", and the return value acts as the open-folder button.
  seams.closingMessage = [](QWidget*, const QString& text, const std::function<void()>& details) {
    g_script->closingMessages << text;
    if (g_script->onMessage) g_script->onMessage(text);
    if (g_script->openDetails) details();
    return g_script->openOutputFolder;
  };
  seams.details = [](QWidget*, const core::RunAccount& account) { g_script->details << account; };
  seams.saveFileDialog = [](QWidget*, const QString&, const QString&, const QString& filter) {
    g_script->saveFilters << filter;
    // When the scripted file names run out this throws, the same way the folder picker does. An
    // empty answer is a cancelled save.
    if (g_script->saveAnswers.empty()) throw std::runtime_error("no file name scripted");
    QString answer = g_script->saveAnswers.front();
    g_script->saveAnswers.pop_front();
    return answer;
  };
  seams.notify = [](QWidget*, const QString& title, const QString& text) {
    g_script->notifications << title + ": " + text;
  };
  seams.openUrl = [](const QUrl& url) { g_script->opened << url; };
  seams.random = [] { return g_script->random; };
  seams.clock = [] { return g_script->clockMs; };
  // Waits end as soon as the event loop runs again: no test sits through them.
  seams.singleShot = [](int ms, QObject* context, std::function<void()> done) {
    g_script->timers << ms;
    // The callback is queued on context, so the wait ends on the next turn of the event loop,
    // after the call that asked for it has returned, never inside that call.
    QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
  };
}

// A button's caption as it is shown: without the "&" that marks its
// keyboard shortcut.
QString Caption(const QAbstractButton* button) { return QString(button->text()).remove('&'); }

// The folder list as the form reports it, turned into Qt strings so QCOMPARE can show both lists
// when they differ.
QStringList Items(const ui::Form1& form) {
  QStringList items;
  for (const std::string& s : form.FolderListItems()) items << QString::fromStdString(s);
  return items;
}

template <class T>
T* Child(QWidget& form, const char* name) {
  // findChild searches all descendants by object name. qFatal ends the whole test program, not
  // only this test, so a renamed control is reported immediately.
  T* child = form.findChild<T*>(name);
  if (child == nullptr) qFatal("no control %s", name);
  return child;
}

// Sends a mouse move with no button held straight to the widget, at (3, 3) in its own coordinates.
// The form reacts to the pointer entering without a real cursor on the offscreen platform.
void Hover(QWidget* widget) {
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
}

// The names in a folder, hidden ones included, sorted.
QStringList EntriesIn(const std::string& folder) {
  // Uses std::filesystem rather than the program's own helpers. That way it also lists temporary
  // files and '.'-names left behind, which tests check for.
  QStringList names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names << QString::fromStdString(entry.path().filename().string());
  names.sort();
  return names;
}

// The contrast ratio of two colours as the web's accessibility guidelines
// define it: 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b) {
  // Relative luminance. Each channel from 0 to 1 is linearised: values up to 0.03928 are divided
  // by 12.92, larger ones follow the 2.4 power curve. The channels are then weighted, with green
  // weighted most.
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  double la = luminance(a), lb = luminance(b);
  // Worked example: grey 230 against grey 53 gives luminances of about 0.79 and 0.036, so the
  // ratio is (0.79 + 0.05) / (0.036 + 0.05), about 9.8. Taking the max and min first makes the
  // order of the two arguments irrelevant.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text that reaches this ratio against its background is readable (the
// guidelines' level for ordinary text).
constexpr double kReadableContrast = 4.5;

// Path text written with '/' as the window shows it: with the native separator.
QString N(const QString& text) { return QDir::toNativeSeparators(text); }
// Same as above for std::string paths, which is how TempDir and the engine give them.
QString N(const std::string& text) { return N(QString::fromStdString(text)); }

// Reads an archive back with Python's zipfile (a tool of the machine that
// builds; under Wine it runs beside the test).
testing_support::CommandResult ReadArchive(const std::string& archive) {
  // Both paths go through ToolPath, as RunTool requires. Callers treat exit code 0 as the archive
  // being read, and search out for entry names.
  return testing_support::RunTool(
      {"python3", testing_support::ToolPath(READ_ARCHIVE_SCRIPT), testing_support::ToolPath(archive)});
}

// Reads a key straight from the store. The default "<absent>" lets a test tell a key that was
// never written from one holding empty text.
QString StoredSetting(const char* key) {
  return QString::fromStdString(settings::Store().Read(key, "<absent>"));
}

}  // namespace

// Each test slot builds its own Form1 on a fresh working folder and a fresh settings folder, with
// every seam scripted. Qt Test calls init before each slot and cleanup after it.
class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The settings folder is created and isolated before any form exists, so no test reads what an
    // earlier test stored.
    settingsDir_ = std::make_unique<TempDir>();
    IsolateSettings(QString::fromStdString(settingsDir_->str()));
    // Reset in place: g_script points at this member, and its address stays the same for the life
    // of the test object.
    script_ = Script{};
    InstallScript(script_);
    core::SetEngineLibraryPath(ZIP32_PATH);
    // A Stop pressed in an earlier test must not end this test's first run. cleanup clears it
    // again after the test.
    fs::ClearStop();
    work_ = std::make_unique<TempDir>();
  }

  void cleanup() {
    // Seams are reset first, so nothing running after the test reaches this script. Then the work
    // folder is removed, then the settings folder.
    ui::ResetSeams();
    fs::ClearStop();
    work_.reset();
    settingsDir_.reset();
  }

  void controlsAndPlaces() {
    ui::Form1 form(work_->str());
    form.Load();
    QCOMPARE(form.windowTitle(), QString("Orlanvey"));
    // The window's fixed size in pixels. Every place below is a rectangle inside it.
    QCOMPARE(form.size(), QSize(536, 370));
    struct Place {
      const char* name;
      QString caption;
      QRect rect;
    };
    const Place places[] = {
        {"PushButton4", "Add One Folder", {8, 142, 256, 27}},
        {"PushButton1", "Add All Subfolders Within Folder", {272, 142, 256, 27}},
        {"PushButton3", "Clear List", {8, 176, 256, 27}},
        {"PushButton5", "Load Sample/Example Files", {272, 176, 256, 27}},
        {"PushButton7", "...", {464, 20, 40, 23}},
        {"PushButton2", "Start Zipping", {8, 267, 520, 27}},
        {"PushButton8", "Options\u2026", {8, 335, 520, 27}},
    };
    // Checks each button's caption without "&", exactly one "&" (its own shortcut), its exact
    // rectangle and its bold font.
    for (const Place& p : places) {
      auto* b = Child<QPushButton>(form, p.name);
      QCOMPARE(Caption(b), p.caption);
      QVERIFY2(b->text().count('&') == 1, qPrintable(b->text()));  // a keyboard shortcut of its own
      QCOMPARE(b->geometry(), p.rect);
      QVERIFY(b->font().bold());
    }
    auto* list = Child<QTreeWidget>(form, "ListView1");
    QCOMPARE(list->geometry(), QRect(8, 8, 520, 129));
    QCOMPARE(list->headerItem()->text(0), QString("Folder(s)"));
    QCOMPARE(list->columnWidth(0), 467);
    QCOMPARE(list->toolTip(),
             QString("Double-click item to remove it. Move bar to right and out of window to reveal full names."));
    QCOMPARE(Child<QGroupBox>(form, "Frame1")->title().remove('&'), QString("Save Result(s) To This Folder"));
    QCOMPARE(Child<QGroupBox>(form, "Frame1")->geometry(), QRect(8, 207, 520, 52));
    QCOMPARE(Child<QLineEdit>(form, "Text1")->geometry(), QRect(16, 20, 444, 23));
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->geometry(), QRect(8, 301, 520, 27));
    // Tab order from the list: the frame's box and button, then the buttons.
    QStringList order;
    QWidget* w = list;
    // Walks nine steps along the focus chain, starting at the list. After each step it skips
    // widgets that take no focus or have no object name, so only named, focusable controls are
    // counted.
    for (int i = 0; i < 9; ++i) {
      order << w->objectName();
      w = w->nextInFocusChain();
      while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty()) w = w->nextInFocusChain();
    }
    QCOMPARE(order, QStringList({"ListView1", "Text1", "PushButton7", "PushButton4", "PushButton1", "PushButton2",
                                 "PushButton3", "PushButton5", "PushButton8"}));
  }

  void addOneFolder() {
    ui::Form1 form(work_->str());
    form.Load();
    std::string a = work_->Folder("Photos").string();
    // A long path comes back whole: cut short it would name another folder.
    QString deep = QString::fromStdString(work_->str()) + "/" + QString("d").repeated(250) + "/" + QString("e").repeated(250);
    // Six picks in turn: cancelled, the file-system root, a folder, the same folder again, the
    // same path in capitals, and a long path with a trailing slash. The expected list keeps only
    // the folder, the capitalised path and the long path without its slash. No message or report
    // is shown for the rest.
    script_.folderAnswers = {"", QString::fromStdString(testing_support::FileSystemRoot()), QString::fromStdString(a), QString::fromStdString(a),
                             QString::fromStdString(work_->str() + "/PHOTOS"), deep + "/"};
    for (int i = 0; i < 6; ++i) QTest::mouseClick(Child<QPushButton>(form, "PushButton4"), Qt::LeftButton);
    QCOMPARE(Items(form), QStringList({N(a), N(work_->str() + "/PHOTOS"), N(deep)}));
    QVERIFY(script_.messages.isEmpty());
    QVERIFY(script_.reports.isEmpty());
  }

  void addAllSubfolders() {
    ui::Form1 form(work_->str());
    form.Load();
    // On Windows a '.' name alone does not hide a folder, so the hidden attribute is set too.
    for (const char* f : {"R/A/A1", "R/A/A2", "R/B/B1", "R/.hidden/H"}) work_->Folder(f);
    testing_support::MakeHidden(work_->Folder("R/.hidden"));
    QString r = N(work_->str() + "/R");
    // First a cancelled pick, then the same root twice.
    script_.folderAnswers = {"", r, r};
    QSignalSpy pointer(&form, &ui::Form1::pointerChanged);
    for (int i = 0; i < 3; ++i) QTest::mouseClick(Child<QPushButton>(form, "PushButton1"), Qt::LeftButton);
    // Order: the deeper folders first, then their parents. The hidden folder and its child are
    // left out. Unlike Add One Folder, picking the same root again adds all five a second time.
    QStringList once{N(r + "/A/A1"), N(r + "/A/A2"), N(r + "/B/B1"), N(r + "/A"), N(r + "/B")};
    QCOMPARE(Items(form), once + once);
    QCOMPARE(form.PointerState(), int16_t{0});
    // The first pointer change while listing is state 11. Once listing ends the pointer is back at
    // 0.
    QCOMPARE(pointer.first().first().toInt(), 11);
    QVERIFY(Child<QPushButton>(form, "PushButton2")->isEnabled());
  }

  void clearSamplesAndRemoval() {
    ui::Form1 form(work_->str());
    form.Load();
    auto* samples = Child<QPushButton>(form, "PushButton5");
    QTest::mouseClick(samples, Qt::LeftButton);
    QTest::mouseClick(samples, Qt::LeftButton);
    // Each press adds the three sample folders under the working folder again, so two presses give
    // six items with every name twice.
    QString s = N(work_->str() + "/Samples/");
    QCOMPARE(Items(form), QStringList({s + "1", s + "2", s + "3", s + "1", s + "2", s + "3"}));

    auto* list = Child<QTreeWidget>(form, "ListView1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);  // nothing selected: nothing removed
    QCOMPARE(Items(form).size(), 6);
    // Item 1 is the first "2". It is made current so Delete removes exactly that one.
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(Items(form), QStringList({s + "1", s + "3", s + "1", s + "2", s + "3"}));
    list->setCurrentItem(list->topLevelItem(0));
    // Double-click removes the current item, here the first "1", leaving "3" first.
    form.ListView1_DblClick();
    QCOMPARE(Items(form), QStringList({s + "3", s + "1", s + "2", s + "3"}));
    list->clearSelection();
    // With nothing selected, double-click removes nothing and the count stays at 4.
    form.ListView1_DblClick();
    QCOMPARE(Items(form).size(), 4);

    QTest::mouseClick(Child<QPushButton>(form, "PushButton3"), Qt::LeftButton);
    QVERIFY(Items(form).isEmpty());
    // Clearing a list that is already empty shows no message.
    QTest::mouseClick(Child<QPushButton>(form, "PushButton3"), Qt::LeftButton);
    QVERIFY(script_.messages.isEmpty());
  }

  void outputFolder() {
    {
      ui::Form1 form(work_->str());
      form.Load();
      auto* text = Child<QLineEdit>(form, "Text1");
      // On first start the box shows the default output folder, and Load writes that value to the
      // store.
      QString home = QString::fromStdString(fs::DefaultOutputFolder());
      QCOMPARE(text->text(), home);
      QCOMPARE(StoredSetting(settings::kOutputFolder), home);

      QString picked = QString::fromStdString(work_->Folder("Zips").string());
      const QString root = QString::fromStdString(testing_support::FileSystemRoot());
      // Three picks in order: a folder, a cancel, the file-system root.
      script_.folderAnswers = {picked, "", root};
      auto* browse = Child<QPushButton>(form, "PushButton7");
      QTest::mouseClick(browse, Qt::LeftButton);
      // The picked folder is shown and stored with a trailing native separator.
      QCOMPARE(text->text(), N(picked + "/"));
      QCOMPARE(StoredSetting(settings::kOutputFolder), N(picked + "/"));
      QTest::mouseClick(browse, Qt::LeftButton);  // cancelled
      QCOMPARE(text->text(), N(picked + "/"));
      QTest::mouseClick(browse, Qt::LeftButton);  // the root keeps its single separator
      QCOMPARE(text->text(), root);

      text->clear();
      // Each keystroke is stored at once, so the setting follows the text one character at a time:
      // "/", "/t", up to "/tmp/x".
      for (QChar c : QString("/tmp/x")) {
        QTest::keyClicks(text, QString(c));
        QCOMPARE(StoredSetting(settings::kOutputFolder), text->text());
      }
    }
    // A new form, built after the first is destroyed, reads back "/tmp/x" exactly as typed, with
    // no separator added.
    ui::Form1 restarted(work_->str());
    restarted.Load();
    QCOMPARE(Child<QLineEdit>(restarted, "Text1")->text(), QString("/tmp/x"));
  }

  void unwritableStoreDoesNotStopTheProgram() {
    // The Write check proves the store really refuses writes before the form is tried.
    IsolateSettings(UnwritableSettingsFolder());
    QVERIFY(!settings::Store().Write(settings::kOutputFolder, "/tmp/"));
    ui::Form1 form(work_->str());
    form.Load();  // reads the default, fails to write it back, and goes on
    QCOMPARE(Child<QLineEdit>(form, "Text1")->text(), QString::fromStdString(fs::DefaultOutputFolder()));
  }

  void wholeRunFromTheButtons() {
    // The program's folder holds the sample folders that Load Sample adds, so the run archives
    // real files.
    ui::Form1 form(ORLANVEY_APP_DIR);
    form.Load();
    form.show();
    std::string out = work_->Folder("Zips").string();
    auto* text = Child<QLineEdit>(form, "Text1");
    text->setText(QString::fromStdString(out));
    QTest::mouseClick(Child<QPushButton>(form, "PushButton5"), Qt::LeftButton);
    QSignalSpy progress(&form, &ui::Form1::progressChanged);
    QSignalSpy pointer(&form, &ui::Form1::pointerChanged);
    bool lockedDuringRun = false;
    int16_t pointerOverButtonDuringRun = -1;
    QString outputDuringRun;
    // Checked when the "Done." closing message is up, while the run still holds the window. The
    // caption already reads "Start Zipping", adding and browsing are disabled, and the output box
    // is read-only.
    script_.onMessage = [&](const QString& message) {
      if (!message.startsWith("Done.")) return;
      auto* start = Child<QPushButton>(form, "PushButton2");
      lockedDuringRun = Caption(start) == "Start Zipping" &&  // nothing left to stop
                        !Child<QPushButton>(form, "PushButton4")->isEnabled() &&
                        !Child<QPushButton>(form, "PushButton7")->isEnabled() && text->isReadOnly();
      // Typing into the output folder changes nothing while the run works.
      text->setFocus();
      QTest::keyClicks(text, "x");
      outputDuringRun = text->text();
      // Hovering a button during the run must keep the pointer at state 11, not apply the hover
      // rule.
      Hover(Child<QPushButton>(form, "PushButton3"));
      pointerOverButtonDuringRun = form.PointerState();
    };
    QStringList captionsDuringRun;
    // Records Start's caption at every progress change while the button is enabled.
    connect(&form, &ui::Form1::progressChanged, this, [&] {
      auto* start = Child<QPushButton>(form, "PushButton2");
      if (start->isEnabled()) captionsDuringRun << Caption(start);
    });
    // The closing message answers as if its open-folder button were pressed, so the output
    // folder's URL must reach the browser seam.
    script_.openOutputFolder = true;
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    QCOMPARE(captionsDuringRun, QStringList({"Stop", "Stop", "Stop", "Start Zipping"}));  // the last after "Done."
    QVERIFY(script_.messages.isEmpty());
    QCOMPARE(script_.closingMessages, QStringList({"Done.\n\n3 archives made, 0 unchanged, 0 renamed, 0 failed."}));
    QCOMPARE(script_.opened, QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(out))}));
    QVERIFY(script_.reports.isEmpty());
    QList<int> values;
    for (const auto& args : progress) values << args.first().toInt();
    // Three folders: 100/3 shown as 33, 200/3 shown as 67, then 100, and 0 once the bar resets
    // after the run.
    QCOMPARE(values, QList<int>({33, 67, 100, 0}));
    QCOMPARE(pointer.first().first().toInt(), 11);
    QCOMPARE(pointer.last().first().toInt(), 0);
    QVERIFY(lockedDuringRun);
    QCOMPARE(outputDuringRun, QString::fromStdString(out));
    QCOMPARE(pointerOverButtonDuringRun, int16_t{11});
    QCOMPARE(Caption(Child<QPushButton>(form, "PushButton2")), QString("Start Zipping"));
    QVERIFY(Child<QPushButton>(form, "PushButton4")->isEnabled());
    QVERIFY(!text->isReadOnly());
    // Sample folder N becomes N.zip, and the reader's output must list an entry under "N/".
    for (const char* name : {"1", "2", "3"}) {
      auto r = ReadArchive(out + "/" + name + ".zip");
      QCOMPARE(r.exitCode, 0);
      QVERIFY(r.out.find(std::string(name) + "/") != std::string::npos);
    }
  }

  void hoverPointerRule() {
    ui::Form1 form(work_->str());  // no HAND-M.CUR here: state 99 shows the arrow
    form.Load();
    // A button and the text box give state 99. The list's viewport and the frame give 0.
    Hover(Child<QPushButton>(form, "PushButton4"));
    QCOMPARE(form.PointerState(), int16_t{99});
    Hover(Child<QLineEdit>(form, "Text1"));
    QCOMPARE(form.PointerState(), int16_t{99});
    Hover(Child<QTreeWidget>(form, "ListView1")->viewport());
    QCOMPARE(form.PointerState(), int16_t{0});
    Hover(Child<QPushButton>(form, "PushButton7"));
    QCOMPARE(form.PointerState(), int16_t{99});
    Hover(Child<QGroupBox>(form, "Frame1"));
    QCOMPARE(form.PointerState(), int16_t{0});
  }

  void startUpNotice() {
    // Copies the program's splash picture into Splash/notice.png in the working folder. With it
    // present and "ShowAgain" not yet stored, Load shows the notice.
    work_->Write("Splash/notice.png", testing_support::ReadFile(std::string(ORLANVEY_APP_DIR) + "/Splash/orlanvey.png"));
    {
      ui::Form1 form(work_->str());
      bool mainHiddenDuringNotice = false;
      bool noticeUpWhenWaitEnded = false;
      QSize noticeSize;
      // When the notice signals its pause, this records that only the notice is visible and
      // records its size. Then it ticks Check1, which stores "ShowAgain" as "1".
      connect(form.SplashWindow(), &ui::Splash::shownForPause, this, [&] {
        mainHiddenDuringNotice = !form.isVisible() && form.SplashWindow()->isVisible();
        noticeSize = form.SplashWindow()->size();
        QTest::mouseClick(form.SplashWindow()->Check1(), Qt::LeftButton);
      });
      // This replacement captures the local form by reference, so it must not outlive this block.
      // InstallScript below puts the script's own seam back.
      ui::CurrentSeams().singleShot = [&](int ms, QObject* context, std::function<void()> done) {
        script_.timers << ms;
        QMetaObject::invokeMethod(
            context,
            [&, done] {
              noticeUpWhenWaitEnded = form.SplashWindow()->isVisible();
              done();
            },
            Qt::QueuedConnection);
      };
      form.Load();
      QCOMPARE(script_.timers, QList<int>({4000}));  // four seconds on the timer, none spent here
      QVERIFY(mainHiddenDuringNotice);
      QVERIFY(noticeUpWhenWaitEnded);
      QCOMPARE(noticeSize, QSize(360, 220));
      // Check1's expected top is (3000 + 300 − 375 − 20 + 7) / 15 = 2912 / 15, which integer
      // division makes 194.
      QCOMPARE(form.SplashWindow()->Check1()->y(), (200 * 15 + 300 - 375 - 20 + 7) / 15);
      QVERIFY(!form.SplashWindow()->isVisible());
      QCOMPARE(StoredSetting(settings::kShowAgain), QString("1"));
    }
    // Restores the script's singleShot in place of the one that captured the destroyed form.
    InstallScript(script_);
    script_.timers.clear();
    {
      ui::Form1 form(work_->str());
      QSignalSpy shown(form.SplashWindow(), &ui::Splash::shownForPause);
      form.Load();
      QCOMPARE(shown.count(), 0);  // "ShowAgain" is 1 now
      QVERIFY(script_.timers.isEmpty());
    }
  }

  void noNoticeWithoutAPicture() {
    ui::Form1 form(work_->str());
    QSignalSpy shown(form.SplashWindow(), &ui::Splash::shownForPause);
    form.Load();
    QCOMPARE(shown.count(), 0);
    // Without the picture no notice is shown, and "ShowAgain" is never written.
    QCOMPARE(StoredSetting(settings::kShowAgain), QString("<absent>"));
  }

  void skin() {
    {
      ui::Form1 plain(work_->str());
      plain.Load();
      // With no style file, the window and the frame are painted white and no style sheet is set.
      QCOMPARE(plain.palette().color(QPalette::Window), QColor(Qt::white));
      QCOMPARE(Child<QGroupBox>(plain, "Frame1")->palette().color(QPalette::Window), QColor(Qt::white));
      QVERIFY(plain.styleSheet().isEmpty());
    }
    // A file x/o.cjs in the working folder becomes the window's style sheet word for word. It also
    // switches the background to the palette's button colour.
    work_->Write("x/o.cjs", "QPushButton { color: rgb(1, 2, 3); }");
    ui::Form1 skinned(work_->str());
    skinned.Load();
    QColor face = QApplication::palette().color(QPalette::Button);
    QCOMPARE(skinned.palette().color(QPalette::Window), face);
    QCOMPARE(Child<QGroupBox>(skinned, "Frame1")->palette().color(QPalette::Window), face);
    QCOMPARE(skinned.styleSheet(), QString("QPushButton { color: rgb(1, 2, 3); }"));
  }

  // By the row names, each draw maps to a number n from 1 to 100 (0.0 is 1, 0.065 is 7, 0.07 is 8,
  // 0.999 is 100). Only the row named n = 7 expects the home page to open.
  void homePageByChance_data() {
    QTest::addColumn<double>("draw");
    QTest::addColumn<bool>("opens");
    QTest::newRow("n = 1") << 0.0 << false;
    QTest::newRow("n = 7") << 0.065 << true;
    QTest::newRow("n = 8") << 0.07 << false;
    QTest::newRow("n = 100") << 0.999 << false;
  }
  void homePageByChance() {
    QFETCH(double, draw);
    QFETCH(bool, opens);
    script_.random = draw;
    ui::Form1 form(work_->str());
    form.Load();
    // Load alone decides whether the page opens. When it does, the URL must be the home page
    // constant.
    QCOMPARE(script_.opened.size(), opens ? 1 : 0);
    if (opens) QCOMPARE(script_.opened.first(), QUrl(ui::kHomePage));
  }

  void failingHandlerShowsTheErrorReport() {
    ui::Form1 form(work_->str());
    form.Load();
    QString before = Child<QLineEdit>(form, "Text1")->text();
    // No folder answer scripted: the picker fails inside the handler.
    QTest::mouseClick(Child<QPushButton>(form, "PushButton7"), Qt::LeftButton);
    // A single report. It starts with the exception's own text from the folder-picker seam, then
    // names the handler, then asks for a screenshot.
    QCOMPARE(script_.reports.size(), 1);
    QCOMPARE(script_.reports.first(),
             QString("no folder answer scripted\r\nin Brevanta.Form1.PushButton7_Click at line 100\r\r"
                     "Please email screenshot of this message to support@orlanvey.example"));
    // It went on with line 102, where the empty pick leaves the handler.
    QCOMPARE(Child<QLineEdit>(form, "Text1")->text(), before);
  }

  // Closing during a run asks first; "Yes" stops it with the same guarantees
  // as Stop, "No" lets it finish.
  void closingDuringARun_data() {
    QTest::addColumn<bool>("quit");
    QTest::newRow("stop it and quit") << true;
    QTest::newRow("keep running") << false;
  }
  void closingDuringARun() {
    QFETCH(bool, quit);
    std::string out = work_->Folder("Zips").string();
    // An older archive with the same name lets the test check that a stopped run leaves it
    // untouched.
    work_->Write("Zips/Photos.zip", "older archive");
    work_->Write("Data/Photos/a.txt", "a");
    ui::Form1 form(work_->str());
    form.Load();
    form.show();
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    form.AddStartFolders({"Data/Photos"}, QString::fromStdString(work_->str()));
    script_.questionAnswer = quit;
    // With one folder, 100 arrives at that folder's start. The close is queued, so it runs from
    // the event loop in the middle of the run, not inside the signal.
    connect(&form, &ui::Form1::progressChanged, this, [&](int value) {
      if (value == 100) QTimer::singleShot(0, &form, [&] { form.close(); });
    });
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    QCOMPARE(script_.questions, QStringList({"A run is in progress. Stop it and quit?"}));
    // Yes closes the window. No leaves it open, and the run finishes with its closing message.
    QCOMPARE(form.isVisible(), !quit);
    QVERIFY(script_.messages.isEmpty());
    QCOMPARE(script_.closingMessages.size(), quit ? 0 : 1);  // no "Done." after quitting
    if (quit) {
      // After quitting, the older archive is kept byte for byte. After finishing, it is replaced
      // by one the reader accepts.
      QCOMPARE(testing_support::ReadFile(out + "/Photos.zip"), std::string("older archive"));
    } else {
      QCOMPARE(ReadArchive(out + "/Photos.zip").exitCode, 0);
    }
    QCOMPARE(EntriesIn(out), QStringList({"Photos.zip"}));  // no temporary file either way
  }

  // Stop ends the run at its next yield: before the engine starts on a
  // folder, or inside the engine through its message sink.
  void stopMidRun_data() {
    QTest::addColumn<bool>("insideEngine");
    QTest::newRow("at a folder's start") << false;
    QTest::newRow("inside the engine") << true;
  }
  void stopMidRun() {
    QFETCH(bool, insideEngine);
    std::string out = work_->Folder("Zips").string();
    work_->Write("Zips/Photos.zip", "older archive");
    // Forty files of 20000 bytes each give the engine enough to write that the yield hook runs
    // while the engine is working.
    for (int i = 0; i < 40; ++i) work_->Write("Data/Photos/p" + std::to_string(i) + ".txt", std::string(20000, 'p'));
    work_->Write("Data/Music/m.txt", "m");
    ui::Form1 form(work_->str());
    form.Load();
    form.show();
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    form.AddStartFolders({"Data/Photos", "Data/Music"}, QString::fromStdString(work_->str()));
    // "Details…" is pressed, so the stopped run's account reaches the details seam.
    script_.openDetails = true;
    auto* start = Child<QPushButton>(form, "PushButton2");
    QString captionWhenStopped;
    bool stopped = false;
    // Records Start's caption at the moment of stopping, then presses the button, which must act
    // as Stop.
    auto stop = [&] {
      stopped = true;
      captionWhenStopped = Caption(start);
      QTest::mouseClick(start, Qt::LeftButton);
    };
    if (insideEngine) {
      // The engine's message text fills only while the engine writes.
      fs::SetYieldHook([&] {
        // Events are processed inside the hook, so queued clicks and repaints happen in the middle
        // of the run.
        QCoreApplication::processEvents();
        if (!stopped && !core::EngineMessageText().empty()) stop();
      });
    } else {
      // With two folders, the first folder's start gives 50, so the stop lands before the engine
      // begins on Photos.
      connect(&form, &ui::Form1::progressChanged, this, [&](int value) {
        if (!stopped && value == 50) stop();
      });
    }
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(stopped);
    QCOMPARE(captionWhenStopped, QString("Stop"));
    QCOMPARE(Caption(start), QString("Start Zipping"));
    QVERIFY(script_.messages.isEmpty());
    // What the stopped run did, with its details one click away.
    QCOMPARE(script_.closingMessages,
             QStringList({"Stopped. 0 archives made, 1 stopped (its older archive kept), 1 not started."}));
    QCOMPARE(script_.details.size(), 1);
    QCOMPARE(script_.details.first().folders.size(), size_t{2});
    QCOMPARE(ui::DetailsText(script_.details.first()),
             QString::fromStdString(work_->str() + "/Data/Photos\nStopped: no archive was made; an older " + out +
                                    "/Photos.zip was left as it was.\n\n" + work_->str() +
                                    "/Data/Music\nNot started."));
    QVERIFY(script_.reports.isEmpty());
    script_.closingMessages.clear();
    QCOMPARE(testing_support::ReadFile(out + "/Photos.zip"), std::string("older archive"));
    QCOMPARE(EntriesIn(out), QStringList({"Photos.zip"}));  // no temporary file, Music not begun
    // After the stop the bar is back at 0 and the form is no longer busy.
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->value(), 0);
    QVERIFY(!form.Busy());

    // The next run is not stopped by the last one's Stop.
    fs::SetYieldHook([] { QCoreApplication::processEvents(); });
    // The hook now only processes events. Both folders are archived and Photos.zip is replaced by
    // a readable one.
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(script_.closingMessages.size(), 1);
    QCOMPARE(EntriesIn(out), QStringList({"Music.zip", "Photos.zip"}));
    QCOMPARE(ReadArchive(out + "/Photos.zip").exitCode, 0);
  }

  void stopWhileAddingAllSubfolders() {
    // Thirty subfolders make the listing long enough to stop part way through.
    for (int i = 0; i < 30; ++i) work_->Folder("R/sub" + std::to_string(i));
    ui::Form1 form(work_->str());
    form.Load();
    form.AddStartFolders({"R/sub0"}, QString::fromStdString(work_->str()));
    QStringList before = Items(form);
    auto* start = Child<QPushButton>(form, "PushButton2");
    bool stopped = false;
    QString captionWhenStopped;
    auto* model = Child<QTreeWidget>(form, "ListView1")->model();
    // Once the list holds three rows beyond those it started with, Start (captioned Stop while
    // listing) is pressed.
    connect(model, &QAbstractItemModel::rowsInserted, this, [&] {
      if (stopped || model->rowCount() < before.size() + 3) return;
      stopped = true;
      captionWhenStopped = Caption(start);
      QTest::mouseClick(start, Qt::LeftButton);
    });
    script_.folderAnswers = {QString::fromStdString(work_->str() + "/R")};
    QTest::mouseClick(Child<QPushButton>(form, "PushButton1"), Qt::LeftButton);
    QVERIFY(stopped);
    QCOMPARE(captionWhenStopped, QString("Stop"));
    QCOMPARE(Items(form), before);  // nothing half-added
    QCOMPARE(Caption(start), QString("Start Zipping"));
    // The pointer state goes back to 0 after the stopped listing.
    QCOMPARE(form.PointerState(), int16_t{0});
  }

  // The bar keeps the share of folders begun at each folder's start and moves
  // through the folder's share by the bytes the engine reports.
  void progressAtFolderStartsAndBetween() {
    std::string out = work_->Folder("Zips").string();
    // One byte in each folder, so the four folders hold 4 bytes in all.
    for (const char* name : {"Photos", "Music", "Papers", "Games"}) work_->Write(std::string("Data/") + name + "/a", "a");
    ui::Form1 form(work_->str());
    form.Load();
    form.show();
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    form.AddStartFolders({"Data/Photos", "Data/Music", "Data/Papers", "Data/Games"},
                         QString::fromStdString(work_->str()));
    auto* bar = Child<QProgressBar>(form, "ProgressBar1");
    QStringList texts;
    QList<int> between;
    const std::string music = work_->str() + "/Data/Music";
    // Runs at every yield. It records each new bar text, and once Music is being archived it
    // drives the window's progress service by hand.
    fs::SetYieldHook([&] {
      QCoreApplication::processEvents();
      if (texts.isEmpty() || texts.last() != bar->text()) texts << bar->text();
      if (bar->text() == "Music (2 of 4)" && between.isEmpty()) {
        // The folders' sizes are summed beside the run; here they are known.
        QTRY_VERIFY(form.RunSizesKnown());
        core::WindowServices& services = form.RunServices();
        script_.clockMs = 1000;
        // Music's share runs from 50 to 75. 0 of 1000 bytes gives 50; 500 gives 50 + 25 × 0.5 =
        // 62.5, shown as 63; 1000 gives 75. The clock reads 1 s for the first report and 11 s for
        // the second.
        services.FolderProgress(2, 4, music, 0, 1000);
        between << bar->value();
        script_.clockMs = 11000;
        services.FolderProgress(2, 4, music, 500, 1000);
        between << bar->value();
        texts << bar->text();
        services.FolderProgress(2, 4, music, 1000, 1000);
        between << bar->value();
        script_.clockMs = 0;  // no time measured for the folders after
      }
    });
    QSignalSpy progress(&form, &ui::Form1::progressChanged);
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    QList<int> starts;
    for (const auto& args : progress) starts << args.first().toInt();
    // Each folder's start shows 25 for every folder begun so far, then the bar returns to 0 after
    // the run.
    QCOMPARE(starts, QList<int>({25, 50, 75, 100, 0}));
    QCOMPARE(between, QList<int>({50, 63, 75}));
    // Keeps only the texts that name one of the four folders.
    QStringList named = texts.filter(" of 4)");
    // One byte in each folder: at 11 s, 1 of the 4 bytes is done (half of
    // Music's counts as none yet), so 3 more take 33 s; once Music is done,
    // 2 more take 11 s; the engine's own report after has no time to go by.
    QCOMPARE(named, QStringList({"Photos (1 of 4)", "Music (2 of 4)", "Music (2 of 4), 0:33 left in all",
                                 "Music (2 of 4), 0:11 left in all", "Music (2 of 4)", "Papers (3 of 4)",
                                 "Games (4 of 4)"}));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->text(), QString("0%"));
  }

  // The engine's own reports move the bar through a folder's share.
  void engineProgressMovesTheBarBetweenFolderStarts() {
    std::string out = work_->Folder("Zips").string();
    // Nine files of 1 MiB each, filled with letters by a per-file formula, give the engine enough
    // bytes to report progress part way through Big.
    for (int i = 0; i < 9; ++i) {
      std::string data(1 << 20, '\0');
      for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<char>('a' + (k * 7 + k / 13 + i) % 26);
      work_->Write("Data/Big/f" + std::to_string(i), data);
    }
    work_->Write("Data/Small/a", "a");
    ui::Form1 form(work_->str());
    form.Load();
    form.show();
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    form.AddStartFolders({"Data/Big", "Data/Small"}, QString::fromStdString(work_->str()));
    auto* bar = Child<QProgressBar>(form, "ProgressBar1");
    QList<int> duringBig;
    // Records every bar value while the text names Big, the first of two folders, whose share runs
    // from 50 to 100.
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
      if (bar->text().startsWith("Big (1 of 2)")) duringBig << value;
    });
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    QCOMPARE(script_.closingMessages.size(), 1);
    // At least one value strictly between 50 and 100 shows the engine's own reports moved the bar.
    QVERIFY2(std::any_of(duringBig.begin(), duringBig.end(), [](int v) { return v > 50 && v < 100; }),
             qPrintable(QString("values while Big was archived: %1").arg(QStringList([&] {
               QStringList l;
               for (int v : duringBig) l << QString::number(v);
               return l;
             }()).join(' '))));
    // The bar never moved backwards while Big was archived.
    QVERIFY(std::is_sorted(duringBig.begin(), duringBig.end()));
  }

  void longFolderNameIsElidedInTheMiddle() {
    ui::Form1 form(work_->str());
    form.Load();
    auto* bar = Child<QProgressBar>(form, "ProgressBar1");
    // About 215 characters, far wider than the bar, so the middle must be elided.
    QString name = "Holiday" + QString("x").repeated(200) + "Pictures 100%";
    // Folder 3 of 12 at 0 of 10 bytes. Only the resulting text is checked.
    form.RunServices().FolderProgress(3, 12, "/data/" + name.toStdString(), 0, 10);
    QString shown = bar->text();
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.startsWith("Holiday"));
    QVERIFY(shown.endsWith("Pictures 100% (3 of 12)"));  // a "%" in a name is shown as it is
    // The elided text, including its "(3 of 12)" ending, fits the bar's width in the bar's own
    // font.
    QVERIFY(bar->fontMetrics().horizontalAdvance(shown) <= bar->width());
  }

  // What the run made is said after "Done.", with a button that opens the
  // output folder, and in a desktop notification when the window is not in
  // front.
  void closingMessage_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("openFolder");
    QTest::newRow("in front, OK") << true << false;
    QTest::newRow("behind, Open Output Folder") << false << true;
  }
  void closingMessage() {
    QFETCH(bool, active);
    QFETCH(bool, openFolder);
    std::string out = work_->Folder("Zips").string();
    work_->Write("Data/Photos/a.txt", "a");
    work_->Folder("Data/Empty");  // nothing to archive: the engine refuses it
    ui::Form1 form(work_->str());
    form.Load();
    form.show();
    QWidget other;  // another program's window, in front when the run ends
    QWidget* front = active ? static_cast<QWidget*>(&form) : &other;
    front->show();
    front->activateWindow();
    // Waits until the chosen window is active, so which window is in front is settled before the
    // run ends.
    QVERIFY(QTest::qWaitForWindowActive(front));
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    form.AddStartFolders({"Data/Photos", "Data/Empty"}, QString::fromStdString(work_->str()));
    script_.openOutputFolder = openFolder;
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    QCOMPARE(script_.messages.size(), 1);  // the engine's message for the empty folder
    QCOMPARE(script_.closingMessages,
             QStringList({"Done.\n\n1 archive made, 0 unchanged, 0 renamed, 1 failed.\n\n"
                          "No archive was made for 1 folder:\n" +
                          QString::fromStdString(work_->str()) + "/Data/Empty"}));
    // A notification appears only when the form was not in front.
    QCOMPARE(script_.notifications,
             active ? QStringList() : QStringList({"Orlanvey: Done. 1 archive made, 0 unchanged, 0 renamed, 1 failed."}));
    QCOMPARE(script_.opened,
             openFolder ? QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(out))}) : QList<QUrl>());
  }

  // Folders dropped from a file manager are added as Add One Folder adds
  // them; anything else is named in one message; nothing is taken during a
  // run.
  void dropOnTheList_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("duringRun");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("message");
    QTest::newRow("folders, one twice") << QStringList({"Photos", "Music/", "Photos"}) << false
                                        << QStringList({"Photos", "Music"}) << QString();
    QTest::newRow("files") << QStringList({"notes.txt", "Photos/a.jpg"}) << false << QStringList()
                           << QString("Only folders can be added. These are not folders:\n@/notes.txt\n@/Photos/a.jpg");
    QTest::newRow("a mix") << QStringList({"notes.txt", "Music", "Gone"}) << false << QStringList({"Music"})
                           << QString("This folder does not exist and was not added:\n@/Gone\n\n"
                                      "Only folders can be added. This is not a folder:\n@/notes.txt");
    QTest::newRow("during a run") << QStringList({"Music"}) << true << QStringList() << QString();
  }
  void dropOnTheList() {
    QFETCH(QStringList, dropped);
    QFETCH(bool, duringRun);
    QFETCH(QStringList, added);
    QFETCH(QString, message);
    const QString root = QString::fromStdString(work_->str());
    work_->Write("Photos/a.jpg", "a");
    work_->Write("Music/b.ogg", "b");
    work_->Write("notes.txt", "n");
    std::string out = work_->Folder("Zips").string();
    ui::Form1 form(work_->str());
    form.Load();
    form.show();
    QWidget* viewport = Child<QTreeWidget>(form, "ListView1")->viewport();
    QList<QUrl> urls;
    for (const QString& d : dropped) urls << QUrl::fromLocalFile(root + "/" + d);
    bool enterAccepted = false, dropAccepted = false;
    // Sends a drag-enter and then a drop with the same data straight to the list's viewport, and
    // records whether each event was accepted.
    auto drop = [&] {
      QMimeData mime;
      mime.setUrls(urls);
      QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(viewport, &enter);
      QDropEvent dropEvent(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(viewport, &dropEvent);
      enterAccepted = enter.isAccepted();
      dropAccepted = dropEvent.isAccepted();
    };
    QStringList expected;
    for (const QString& a : added) expected << N(root + "/" + a);
    if (duringRun) {
      Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
      form.AddStartFolders({"Photos"}, root);
      expected.prepend(N(root + "/Photos"));
      // The drop happens from the "Done." closing message, while the run still holds the window.
      script_.onMessage = [&](const QString& text) {
        if (text.startsWith("Done.")) drop();
      };
      QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
      QCoreApplication::processEvents();  // anything queued by the drop has run
      // Both events are refused, and the list keeps only the folder that was run.
      QVERIFY(!enterAccepted && !dropAccepted);
    } else {
      drop();
      QVERIFY(enterAccepted && dropAccepted);
      // QTRY_COMPARE allows the folders to arrive after the drop event has returned.
      QTRY_COMPARE(Items(form), expected);
    }
    QCOMPARE(Items(form), expected);
    if (message.isEmpty()) {
      QVERIFY(script_.messages.isEmpty());
    } else {
      // In the expected message, "@" is replaced by the working folder and separators are made
      // native, the same way the list items are.
      QTRY_COMPARE(script_.messages, QStringList({N(QString(message).replace("@", root))}));
    }
  }

  void foldersNamedOnTheCommandLine() {
    work_->Write("Data/Photos/a", "a");
    work_->Write("Data/Music/b", "b");
    work_->Write("Data/Papers/c", "c");
    work_->Write("Data/notes.txt", "n");
    const QString root = QString::fromStdString(work_->str());
    ui::Form1 form(work_->str());
    form.Load();
    // Relative, absolute, "./" with a trailing slash (the same Photos again), a file, a missing
    // folder, a file URL, and another missing folder.
    form.AddStartFolders({"Data/Photos", root + "/Data/Music", "Data/./Photos/", "Data/notes.txt", "Data/Gone",
                          QUrl::fromLocalFile(root + "/Data/Papers").toString(), "Data/Also Gone"},
                         root);
    // Three folders in the order given, with the repeated Photos listed once. The file URL is
    // taken as the folder it names.
    QCOMPARE(Items(form), QStringList({N(root + "/Data/Photos"), N(root + "/Data/Music"), N(root + "/Data/Papers")}));
    // A single message: both missing folders together, a blank line, then the file.
    QCOMPARE(script_.messages,
             QStringList({N("These folders do not exist and were not added:\n" + root + "/Data/Gone\n" + root +
                            "/Data/Also Gone\n\nOnly folders can be added. This is not a folder:\n" + root +
                            "/Data/notes.txt")}));
  }

  void listRestoredAfterARestart() {
    work_->Write("Data/Photos/a", "a");
    work_->Write("Data/Music/b", "b");
    const QString root = QString::fromStdString(work_->str());
    QStringList listed;
    {
      ui::Form1 form(work_->str());
      form.Load();
      form.show();
      form.AddStartFolders({"Data/Music", "Data/Photos"}, root);
      // Load Sample adds its folders after the two named ones, so the saved list holds both kinds
      // of entry.
      QTest::mouseClick(Child<QPushButton>(form, "PushButton5"), Qt::LeftButton);
      listed = Items(form);
      // The list is saved by the time the window closes, and the next form's Load reads it back in
      // the same order.
      form.close();
    }
    {
      ui::Form1 form(work_->str());
      form.Load();
      QCOMPARE(Items(form), listed);
      QTest::mouseClick(Child<QPushButton>(form, "PushButton3"), Qt::LeftButton);
      form.close();
    }
    {
      ui::Form1 form(work_->str());
      form.Load();
      QVERIFY(Items(form).isEmpty());
    }
    // A list saved by a later version, with more to it than this one knows.
    settings::Store().Write(settings::kFolderList,
                            R"({"version": 3, "folders": ["/a", {"path": "/b", "level": 9}, 7, null, {"x": 1}],)"
                            R"( "groups": [{"name": "g"}]})");
    {
      ui::Form1 form(work_->str());
      form.Load();
      // Plain strings and the "path" of objects are kept in order. 7, null and the object without
      // a path are skipped, and "groups" is ignored with no message.
      QCOMPARE(Items(form), QStringList({"/a", "/b"}));
      QVERIFY(script_.messages.isEmpty() && script_.reports.isEmpty());
    }
  }

  // A folder made with files left out holds up nothing: no box during the
  // run (a failed folder keeps its own), and the closing message names it,
  // with the details and the report a click away.
  void warningsDoNotStopTheRun() {
#ifdef Q_OS_WIN
    QSKIP("needs a FIFO, which Windows has not");
#else
    std::string out = work_->Folder("Zips").string();
    work_->Write("Data/Photos/a.txt", "a");
    // A FIFO is not a regular file, so the engine leaves it out and Photos counts as made with
    // files left out.
    QVERIFY(mkfifo((work_->path() / "Data/Photos/pipe").c_str(), 0644) == 0);
    work_->Write("Data/Music/b.txt", "b");
    work_->Folder("Data/Empty");
    const QString root = QString::fromStdString(work_->str());
    ui::Form1 form(work_->str());
    form.Load();
    form.show();
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    form.AddStartFolders({"Data/Photos", "Data/Empty", "Data/Music"}, root);
    script_.openDetails = true;
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    // The only box is Empty's failure. The warning about the left-out FIFO does not open one.
    QCOMPARE(script_.messages.size(), 1);  // the failure's box alone
    QVERIFY2(!script_.messages.first().contains("pipe"), qPrintable(script_.messages.first()));
    QCOMPARE(script_.closingMessages,
             QStringList({"Done.\n\n2 archives made (1 with files left out), 0 unchanged, 0 renamed, 1 failed.\n\n"
                          "Files were left out of the archives of 1 folder:\n" + root + "/Data/Photos\n\n"
                          "No archive was made for 1 folder:\n" + root + "/Data/Empty"}));
    QCOMPARE(testing_support::Run({"python3", READ_ARCHIVE_SCRIPT, out + "/Photos.zip"}).exitCode, 0);
    QCOMPARE(testing_support::Run({"python3", READ_ARCHIVE_SCRIPT, out + "/Music.zip"}).exitCode, 0);

    QCOMPARE(script_.details.size(), 1);
    // A copy of the account the details seam received, which the details window and the report
    // functions use below.
    const core::RunAccount account = script_.details.first();
    ui::RunDetails details(account, &form);
    QString text = details.Text()->toPlainText();
    QVERIFY2(text.startsWith(root + "/Data/Photos\nMade with files left out: " + QString::fromStdString(out) +
                             "/Photos.zip\n1 file, "),
             qPrintable(text));
    QVERIFY2(text.contains(root + "/Data/Photos/pipe: not a regular file (left out)"), qPrintable(text));
    QVERIFY2(text.contains(root + "/Data/Empty\nFailed: no archive was made"), qPrintable(text));
    QVERIFY2(text.contains(root + "/Data/Music\nMade: "), qPrintable(text));
    // Searchable and copyable.
    QVERIFY(details.Text()->isReadOnly());
    QVERIFY(details.Text()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    details.FindField()->setText("not a regular");
    QVERIFY(details.FindNext());
    QCOMPARE(details.Text()->textCursor().selectedText(), QString("not a regular"));
    QVERIFY(details.FindNext());  // from the top again
    details.FindField()->setText("nowhere to be found");
    QVERIFY(!details.FindNext());

    // "Save Report…" writes what orlanvey-cli's --report writes; never over
    // an archive of the run.
    script_.saveAnswers = {QString::fromStdString(out + "/run.json"), QString::fromStdString(out + "/run.csv"),
                           QString::fromStdString(out + "/Photos.zip"), ""};
    QVERIFY(details.SaveReport());
    QVERIFY(details.SaveReport());
    QVERIFY(!details.SaveReport());
    QVERIFY(!details.SaveReport());  // cancelled
    // The saved files hold exactly the text the report functions produce for the same account.
    QCOMPARE(testing_support::ReadFile(out + "/run.json"), core::ReportJson(account));
    QCOMPARE(testing_support::ReadFile(out + "/run.csv"), core::ReportCsv(account));
    QCOMPARE(script_.messages.size(), 2);
    QCOMPARE(script_.messages.last(),
             QString::fromStdString("The report was not saved: " + out + "/Photos.zip is not a report file."));
    // The refused save left the archive readable.
    QCOMPARE(testing_support::Run({"python3", READ_ARCHIVE_SCRIPT, out + "/Photos.zip"}).exitCode, 0);
    QVERIFY(testing_support::ReadFile(out + "/run.json").find("\"status\": \"made-with-warnings\"") !=
            std::string::npos);
#endif
  }

  // Started with folders named, the list is those folders; started with
  // none, it is the list remembered from the last time.
  void startedWithFoldersListsExactlyThose() {
    work_->Write("Data/Photos/a", "a");
    work_->Write("Data/Music/b", "b");
    const QString root = QString::fromStdString(work_->str());
    // The store holds an encoded list of two folders that do not exist on disk.
    settings::Store().Write(settings::kFolderList, settings::EncodeFolderList({"/remembered/one", "/remembered/two"}));
    {
      ui::Form1 form(work_->str());
      form.Load();
      // Folders given at start replace the remembered list entirely.
      form.StartWithFolders({"Data/Music", "Data/Photos"}, root);
      QCOMPARE(Items(form), QStringList({root + "/Data/Music", root + "/Data/Photos"}));
    }
    {
      ui::Form1 form(work_->str());
      form.Load();
      // An empty start list keeps the remembered entries as stored, even though those folders do
      // not exist.
      form.StartWithFolders({}, root);
      QCOMPARE(Items(form), QStringList({"/remembered/one", "/remembered/two"}));
    }
  }

  // A run that cannot begin says why, naming the output folder it was given.
  void refusalsNameTheOutputFolder_data() {
    // Each row gives: whether a folder is listed, the output text, and the single expected
    // message, with "@" meaning the working folder.
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << false << "@/Zips" << "No folders added.";
    QTest::newRow("no output folder") << true << ""
                                      << "No output folder is given. Type its path under \"Save Result(s) To This "
                                         "Folder\" or choose it with \"...\".";
    QTest::newRow("missing") << true << "@/Gone/" << "The folder does not exist.\n@/Gone/";
    QTest::newRow("a file") << true << "@/notes.txt" << "The output folder is a file, not a folder:\n@/notes.txt";
#ifndef _WIN32
    // A folder that cannot be looked at is not a missing one: the system's reason is said.
    QTest::newRow("a link loop") << true << "@/loop"
                                 << "The output folder cannot be read:\n@/loop\nToo many levels of symbolic links";
#endif
  }
  void refusalsNameTheOutputFolder() {
    QFETCH(bool, listed);
    QFETCH(QString, output);
    QFETCH(QString, message);
    const QString root = QString::fromStdString(work_->str());
    work_->Folder("Zips");
    work_->Write("notes.txt", "n");
    work_->Write("Data/Photos/a", "a");
#ifndef _WIN32
    std::error_code ignored;
    // "loop" links to itself, so looking it up fails with the system's too-many-links reason. The
    // error code absorbs a failure to create the link.
    std::filesystem::create_symlink("loop", work_->path() / "loop", ignored);
#endif
    ui::Form1 form(work_->str());
    form.Load();
    Child<QLineEdit>(form, "Text1")->setText(QDir::toNativeSeparators(QString(output).replace("@", root)));
    if (listed) form.AddStartFolders({"Data/Photos"}, root);
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    // replace changes message in place before separators are made native.
    QCOMPARE(script_.messages, QStringList({QDir::toNativeSeparators(message.replace("@", root))}));
    // A refused run never reaches a closing message.
    QVERIFY(script_.closingMessages.isEmpty());
  }

  // Screen readers find a name for every control and a description for the
  // list, the bar and the output folder, and hear the run's progress.
  void everyControlSpeaksToScreenReaders() {
    std::string out = work_->Folder("Zips").string();
    work_->Write("Data/Photos/a", "a");
    ui::Form1 form(work_->str());
    form.Load();
    form.show();
    QStringList nameless;
    // Walks the accessibility tree down from the form and collects every named widget whose
    // interface has an empty name.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
      if (!node) return;
      QWidget* widget = qobject_cast<QWidget*>(node->object());
      if (widget != nullptr && !widget->objectName().isEmpty() && node->text(QAccessible::Name).isEmpty())
        nameless << widget->objectName();
      for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&form));
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
    QStringList named;
    for (const char* name : {"ListView1", "Text1", "ProgressBar1", "PushButton7"}) {
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(form.findChild<QWidget*>(name));
      QVERIFY(node != nullptr);
      QVERIFY2(!node->text(QAccessible::Description).isEmpty(), name);
      named << node->text(QAccessible::Name);
    }
    QCOMPARE(named, QStringList({"Folders to archive", "Output folder", "Progress of the run", "Choose the output folder"}));
    QCOMPARE(QAccessible::queryAccessibleInterface(Child<QPushButton>(form, "PushButton4"))->text(QAccessible::Name),
             QString("Add One Folder"));

    // The run's progress as the bar's accessible interface gives it: its
    // value, and the bar's text as its description (a change of which the
    // interface announces).
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Child<QProgressBar>(form, "ProgressBar1"));
    QStringList heard;
    // At each yield, records the bar's value and description together whenever either one changes.
    fs::SetYieldHook([&] {
      QCoreApplication::processEvents();
      QString now = bar->valueInterface()->currentValue().toString() + " " + bar->text(QAccessible::Description);
      if (heard.isEmpty() || heard.last() != now) heard << now;
    });
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    form.AddStartFolders({"Data/Photos"}, QString::fromStdString(work_->str()));
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    // While the only folder runs, the bar reads 100 with "Photos (1 of 1)".
    QVERIFY2(heard.contains("100 Photos (1 of 1)"), qPrintable(heard.join(" | ")));
    // After the run the description is back to the bar's fixed explanation.
    QCOMPARE(bar->text(QAccessible::Description),
             QString("The share of the run done, the folder being archived and the time left."));
  }

  // Under a dark palette every caption stays readable: the pixels its text
  // paints stand out from what the control shows without it.
  void darkPaletteKeepsCaptionsReadable() {
    // Saved so the scope guard restores the application palette even when a check fails part way.
    const QPalette saved = QApplication::palette();
    // The dark palette Qt's own examples give its Fusion style.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 60));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    dark.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    QApplication::setPalette(dark);
    auto restore = qScopeGuard([&] { QApplication::setPalette(saved); });

    work_->Write("Splash/notice.png", testing_support::ReadFile(std::string(ORLANVEY_APP_DIR) + "/Splash/orlanvey.png"));
    // "ShowAgain" stored as 1 keeps the notice from pausing Load. The picture still exists, so the
    // Splash folder has content to list.
    settings::Store().Write(settings::kShowAgain, "1");
    ui::Form1 form(work_->str());
    form.Load();
    form.AddStartFolders({"Splash"}, QString::fromStdString(work_->str()));
    auto* list = Child<QTreeWidget>(form, "ListView1");
    auto* bar = Child<QProgressBar>(form, "ProgressBar1");
    auto* frame = Child<QGroupBox>(form, "Frame1");
    auto* text = Child<QLineEdit>(form, "Text1");
    auto* check = form.SplashWindow()->Check1();
    // This local struct hides the Caption function for the rest of the method. Each entry shows or
    // blanks one caption on its widget.
    struct Caption {
      QString name;
      QWidget* widget;
      std::function<void(bool)> show;
    };
    QList<Caption> captions;
    for (const char* name : {"PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5", "PushButton7"}) {
      auto* b = Child<QPushButton>(form, name);
      QString caption = b->text();
      // Each button's caption is put back exactly, "&" included.
      captions.append({name, b, [b, caption](bool on) { b->setText(on ? caption : QString()); }});
    }
    const QString title = frame->title();
    captions.append({"Frame1", frame, [frame, title](bool on) { frame->setTitle(on ? title : ""); }});
    const QString folder = text->text();
    captions.append({"Text1", text, [text, folder](bool on) { text->setText(on ? folder : QString()); }});
    captions.append({"ListView1 header", list, [list](bool on) { list->setHeaderLabels({on ? "Folder(s)" : ""}); }});
    const QString item = list->topLevelItem(0)->text(0);
    captions.append({"ListView1 item", list, [list, item](bool on) { list->topLevelItem(0)->setText(0, on ? item : ""); }});
    // The bar's caption is checked both empty and full, so it is tested against both the empty and
    // the filled bar behind it.
    for (int value : {0, 100}) {
      captions.append({"ProgressBar1 at " + QString::number(value), bar, [bar, value](bool on) {
                         bar->setValue(value);
                         bar->setFormat(on ? "Photos (2 of 4), 1:12 left" : "");
                       }});
    }
    captions.append({"Check1", check, [check](bool on) { check->setText(on ? "Hide this at next startup" : ""); }});
    QStringList unreadable;
    // Each caption is grabbed with and without its text. Pixels that differ belong to the text,
    // and the best contrast among them against the blank grab must reach 4.5.
    for (const Caption& c : captions) {
      c.show(true);
      QImage with = c.widget->grab().toImage();
      c.show(false);
      QImage without = c.widget->grab().toImage();
      c.show(true);
      // Starting at 1 means a caption that changes no pixel counts as unreadable.
      double best = 1.0;
      for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
          if (with.pixel(x, y) != without.pixel(x, y))
            best = std::max(best, ContrastRatio(with.pixelColor(x, y), without.pixelColor(x, y)));
      if (best < kReadableContrast) unreadable << c.name + " (contrast " + QString::number(best, 'f', 2) + ")";
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(", ")));

    // The window and its frame follow the dark theme too, and so does the
    // start-up notice: no white area around dark controls.
    const QColor themed = dark.color(QPalette::Window);
    QImage window = form.grab().toImage();
    // The two corners, and (width / 2, 139). The list ends at 8 + 129 = 137 and the buttons start
    // at 142, so y 139 is bare window.
    for (QPoint at : {QPoint(2, 2), QPoint(form.width() - 3, form.height() - 3), QPoint(form.width() / 2, 139)})
      QCOMPARE(window.pixelColor(at), themed);
    // The style may shade a frame's panel a little.
    auto near = [](const QColor& a, const QColor& b) {
      // The summed channel difference must be at most 12; (53,53,53) against (57,57,57) differs by
      // exactly 12.
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12;
    };
    // Samples the middle of the frame, 4 pixels above its bottom edge, inside its panel.
    QColor panel = frame->grab().toImage().pixelColor(frame->width() / 2, frame->height() - 4);
    QVERIFY2(near(panel, themed), qPrintable(panel.name()));
    QCOMPARE(form.SplashWindow()->palette().color(QPalette::Window), themed);
    // Back to a light theme while the window is open: white again, as always.
    QApplication::setPalette(saved);
    // QTRY because the window picks up the palette change through events, not at once.
    QTRY_COMPARE(form.grab().toImage().pixelColor(2, 2), QColor(Qt::white));
    panel = frame->grab().toImage().pixelColor(frame->width() / 2, frame->height() - 4);
    QVERIFY2(near(panel, Qt::white), qPrintable(panel.name()));
  }

 private:
  // Both folders are removed when reset. cleanup resets work_ before settingsDir_.
  std::unique_ptr<TempDir> settingsDir_;
  std::unique_ptr<TempDir> work_;
  // The script that g_script points at throughout each test.
  Script script_;
};

// Qt Test's main creates the application and runs each private slot in turn, with init and cleanup
// around each one.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
