// The real Form1 on the offscreen platform.  Every dialog, the folder picker
// and the browser are answered through seams set before the action.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <filesystem>

#include "core/code_module.h"
#include "fs/file_helpers.h"
#include "fs/yield.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "ui/form1.h"
#include "ui/seams.h"
#include "ui/splash.h"

using testing_support::TempDir;

namespace {

// Answers for the seams, and what the window showed through them.
struct Script {
  std::deque<QString> folderAnswers;
  QStringList messages;
  QStringList reports;
  QList<QUrl> opened;
  double random = 0.5;
  std::function<void(const QString&)> onMessage;
};

Script* g_script = nullptr;

void InstallScript(Script& script) {
  g_script = &script;
  ui::Seams& seams = ui::CurrentSeams();
  seams.message = [](QWidget*, const QString& text) {
    g_script->messages << text;
    if (g_script->onMessage) g_script->onMessage(text);
  };
  seams.errorReport = [](QWidget*, const QString& text) { g_script->reports << text; };
  seams.folderDialog = [](QWidget*, const QString& prompt) {
    if (prompt != "Please select folder:") throw std::runtime_error("wrong prompt");
    if (g_script->folderAnswers.empty()) throw std::runtime_error("no folder answer scripted");
    QString answer = g_script->folderAnswers.front();
    g_script->folderAnswers.pop_front();
    return answer;
  };
  seams.openUrl = [](const QUrl& url) { g_script->opened << url; };
  seams.random = [] { return g_script->random; };
}

QStringList Items(const ui::Form1& form) {
  QStringList items;
  for (const std::string& s : form.FolderListItems()) items << QString::fromStdString(s);
  return items;
}

template <class T>
T* Child(QWidget& form, const char* name) {
  T* child = form.findChild<T*>(name);
  if (child == nullptr) qFatal("no control %s", name);
  return child;
}

void Hover(QWidget* widget) {
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
}

QString StoredSetting(const char* key) {
  return QString::fromStdString(settings::Store().Read(key, "<absent>"));
}

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    settingsDir_ = std::make_unique<TempDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir_->str()));
    script_ = Script{};
    InstallScript(script_);
    core::SetEngineLibraryPath(ZIP32_PATH);
    fs::ClearStop();
    work_ = std::make_unique<TempDir>();
  }

  void cleanup() {
    ui::ResetSeams();
    fs::ClearStop();
    work_.reset();
    settingsDir_.reset();
  }

  void controlsAndPlaces() {
    ui::Form1 form(work_->str());
    form.Load();
    QCOMPARE(form.windowTitle(), QString("Orlanvey"));
    QCOMPARE(form.size(), QSize(536, 336));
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
    };
    for (const Place& p : places) {
      auto* b = Child<QPushButton>(form, p.name);
      QCOMPARE(b->text(), p.caption);
      QCOMPARE(b->geometry(), p.rect);
      QVERIFY(b->font().bold());
    }
    auto* list = Child<QTreeWidget>(form, "ListView1");
    QCOMPARE(list->geometry(), QRect(8, 8, 520, 129));
    QCOMPARE(list->headerItem()->text(0), QString("Folder(s)"));
    QCOMPARE(list->columnWidth(0), 467);
    QCOMPARE(list->toolTip(),
             QString("Double-click item to remove it. Move bar to right and out of window to reveal full names."));
    QCOMPARE(Child<QGroupBox>(form, "Frame1")->title(), QString("Save Result(s) To This Folder"));
    QCOMPARE(Child<QGroupBox>(form, "Frame1")->geometry(), QRect(8, 207, 520, 52));
    QCOMPARE(Child<QLineEdit>(form, "Text1")->geometry(), QRect(16, 20, 444, 23));
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->geometry(), QRect(8, 301, 520, 27));
    // Tab order from the list: the frame's box and button, then the buttons.
    QStringList order;
    QWidget* w = list;
    for (int i = 0; i < 8; ++i) {
      order << w->objectName();
      w = w->nextInFocusChain();
      while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty()) w = w->nextInFocusChain();
    }
    QCOMPARE(order, QStringList({"ListView1", "Text1", "PushButton7", "PushButton4", "PushButton1", "PushButton2",
                                 "PushButton3", "PushButton5"}));
  }

  void addOneFolder() {
    ui::Form1 form(work_->str());
    form.Load();
    std::string a = work_->Folder("Photos").string();
    // A long path comes back whole: cut short it would name another folder.
    QString deep = QString::fromStdString(work_->str()) + "/" + QString("d").repeated(250) + "/" + QString("e").repeated(250);
    script_.folderAnswers = {"", "/", QString::fromStdString(a), QString::fromStdString(a),
                             QString::fromStdString(work_->str() + "/PHOTOS"), deep + "/"};
    for (int i = 0; i < 6; ++i) QTest::mouseClick(Child<QPushButton>(form, "PushButton4"), Qt::LeftButton);
    QCOMPARE(Items(form), QStringList({QString::fromStdString(a), QString::fromStdString(work_->str() + "/PHOTOS"), deep}));
    QVERIFY(script_.messages.isEmpty());
    QVERIFY(script_.reports.isEmpty());
  }

  void addAllSubfolders() {
    ui::Form1 form(work_->str());
    form.Load();
    for (const char* f : {"R/A/A1", "R/A/A2", "R/B/B1", "R/.hidden/H"}) work_->Folder(f);
    QString r = QString::fromStdString(work_->str() + "/R");
    script_.folderAnswers = {"", r, r};
    QSignalSpy pointer(&form, &ui::Form1::pointerChanged);
    for (int i = 0; i < 3; ++i) QTest::mouseClick(Child<QPushButton>(form, "PushButton1"), Qt::LeftButton);
    QStringList once{r + "/A/A1", r + "/A/A2", r + "/B/B1", r + "/A", r + "/B"};
    QCOMPARE(Items(form), once + once);
    QCOMPARE(form.PointerState(), int16_t{0});
    QCOMPARE(pointer.first().first().toInt(), 11);
    QVERIFY(Child<QPushButton>(form, "PushButton2")->isEnabled());
  }

  void clearSamplesAndRemoval() {
    ui::Form1 form(work_->str());
    form.Load();
    auto* samples = Child<QPushButton>(form, "PushButton5");
    QTest::mouseClick(samples, Qt::LeftButton);
    QTest::mouseClick(samples, Qt::LeftButton);
    QString s = QString::fromStdString(work_->str() + "/Samples/");
    QCOMPARE(Items(form), QStringList({s + "1", s + "2", s + "3", s + "1", s + "2", s + "3"}));

    auto* list = Child<QTreeWidget>(form, "ListView1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);  // nothing selected: nothing removed
    QCOMPARE(Items(form).size(), 6);
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(Items(form), QStringList({s + "1", s + "3", s + "1", s + "2", s + "3"}));
    list->setCurrentItem(list->topLevelItem(0));
    form.ListView1_DblClick();
    QCOMPARE(Items(form), QStringList({s + "3", s + "1", s + "2", s + "3"}));
    list->clearSelection();
    form.ListView1_DblClick();
    QCOMPARE(Items(form).size(), 4);

    QTest::mouseClick(Child<QPushButton>(form, "PushButton3"), Qt::LeftButton);
    QVERIFY(Items(form).isEmpty());
    QTest::mouseClick(Child<QPushButton>(form, "PushButton3"), Qt::LeftButton);
    QVERIFY(script_.messages.isEmpty());
  }

  void outputFolder() {
    {
      ui::Form1 form(work_->str());
      form.Load();
      auto* text = Child<QLineEdit>(form, "Text1");
      QString home = QString::fromStdString(fs::HomeFolder()) + "/";
      QCOMPARE(text->text(), home);
      QCOMPARE(StoredSetting(settings::kOutputFolder), home);

      QString picked = QString::fromStdString(work_->Folder("Zips").string());
      script_.folderAnswers = {picked, "", "/"};
      auto* browse = Child<QPushButton>(form, "PushButton7");
      QTest::mouseClick(browse, Qt::LeftButton);
      QCOMPARE(text->text(), picked + "/");
      QCOMPARE(StoredSetting(settings::kOutputFolder), picked + "/");
      QTest::mouseClick(browse, Qt::LeftButton);  // cancelled
      QCOMPARE(text->text(), picked + "/");
      QTest::mouseClick(browse, Qt::LeftButton);  // the root keeps its single separator
      QCOMPARE(text->text(), QString("/"));

      text->clear();
      for (QChar c : QString("/tmp/x")) {
        QTest::keyClicks(text, QString(c));
        QCOMPARE(StoredSetting(settings::kOutputFolder), text->text());
      }
    }
    ui::Form1 restarted(work_->str());
    restarted.Load();
    QCOMPARE(Child<QLineEdit>(restarted, "Text1")->text(), QString("/tmp/x"));
  }

  void unwritableStoreDoesNotStopTheProgram() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null/no-such-folder");
    QVERIFY(!settings::Store().Write(settings::kOutputFolder, "/tmp/"));
    ui::Form1 form(work_->str());
    form.Load();  // reads the default, fails to write it back, and goes on
    QCOMPARE(Child<QLineEdit>(form, "Text1")->text(), QString::fromStdString(fs::HomeFolder()) + "/");
  }

  void wholeRunFromTheButtons() {
    ui::Form1 form(ORLANVEY_APP_DIR);
    form.Load();
    form.show();
    std::string out = work_->Folder("Zips").string();
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    QTest::mouseClick(Child<QPushButton>(form, "PushButton5"), Qt::LeftButton);
    QSignalSpy progress(&form, &ui::Form1::progressChanged);
    QSignalSpy pointer(&form, &ui::Form1::pointerChanged);
    bool disabledDuringRun = false;
    int16_t pointerOverButtonDuringRun = -1;
    script_.onMessage = [&](const QString& text) {
      if (text != "Done.") return;
      disabledDuringRun = !Child<QPushButton>(form, "PushButton2")->isEnabled() &&
                          !Child<QPushButton>(form, "PushButton4")->isEnabled() &&
                          !Child<QPushButton>(form, "PushButton7")->isEnabled();
      Hover(Child<QPushButton>(form, "PushButton3"));
      pointerOverButtonDuringRun = form.PointerState();
    };
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    QCOMPARE(script_.messages, QStringList({"Done."}));
    QVERIFY(script_.reports.isEmpty());
    QList<int> values;
    for (const auto& args : progress) values << args.first().toInt();
    QCOMPARE(values, QList<int>({33, 67, 100, 0}));
    QCOMPARE(pointer.first().first().toInt(), 11);
    QCOMPARE(pointer.last().first().toInt(), 0);
    QVERIFY(disabledDuringRun);
    QCOMPARE(pointerOverButtonDuringRun, int16_t{11});
    QVERIFY(Child<QPushButton>(form, "PushButton2")->isEnabled());
    for (const char* name : {"1", "2", "3"}) {
      auto r = testing_support::Run({"python3", READ_ARCHIVE_SCRIPT, out + "/" + name + ".zip"});
      QCOMPARE(r.exitCode, 0);
      QVERIFY(r.out.find(std::string(name) + "/") != std::string::npos);
    }
  }

  void hoverPointerRule() {
    ui::Form1 form(work_->str());  // no HAND-M.CUR here: state 99 shows the arrow
    form.Load();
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
    work_->Write("Splash/notice.png", testing_support::ReadFile(std::string(ORLANVEY_APP_DIR) + "/Splash/orlanvey.png"));
    {
      ui::Form1 form(work_->str());
      form.SplashWindow()->SetPauseMilliseconds(50);
      bool mainHiddenDuringNotice = false;
      QSize noticeSize;
      connect(form.SplashWindow(), &ui::Splash::shownForPause, this, [&] {
        mainHiddenDuringNotice = !form.isVisible() && form.SplashWindow()->isVisible();
        noticeSize = form.SplashWindow()->size();
        QTest::mouseClick(form.SplashWindow()->Check1(), Qt::LeftButton);
      });
      form.Load();
      QVERIFY(mainHiddenDuringNotice);
      QCOMPARE(noticeSize, QSize(360, 220));
      QCOMPARE(form.SplashWindow()->Check1()->y(), (200 * 15 + 300 - 375 - 20 + 7) / 15);
      QVERIFY(!form.SplashWindow()->isVisible());
      QCOMPARE(StoredSetting(settings::kShowAgain), QString("1"));
    }
    {
      ui::Form1 form(work_->str());
      QSignalSpy shown(form.SplashWindow(), &ui::Splash::shownForPause);
      form.Load();
      QCOMPARE(shown.count(), 0);  // "ShowAgain" is 1 now
    }
    settings::Store().Write(settings::kShowAgain, "0");
    {
      ui::Form1 form(work_->str());
      QElapsedTimer timer;
      timer.start();
      form.Load();  // the real four seconds
      QVERIFY(timer.elapsed() >= 4000);
    }
  }

  void noNoticeWithoutAPicture() {
    ui::Form1 form(work_->str());
    QSignalSpy shown(form.SplashWindow(), &ui::Splash::shownForPause);
    form.Load();
    QCOMPARE(shown.count(), 0);
    QCOMPARE(StoredSetting(settings::kShowAgain), QString("<absent>"));
  }

  void skin() {
    {
      ui::Form1 plain(work_->str());
      plain.Load();
      QCOMPARE(plain.palette().color(QPalette::Window), QColor(Qt::white));
      QCOMPARE(Child<QGroupBox>(plain, "Frame1")->palette().color(QPalette::Window), QColor(Qt::white));
      QVERIFY(plain.styleSheet().isEmpty());
    }
    work_->Write("x/o.cjs", "QPushButton { color: rgb(1, 2, 3); }");
    ui::Form1 skinned(work_->str());
    skinned.Load();
    QColor face = QApplication::palette().color(QPalette::Button);
    QCOMPARE(skinned.palette().color(QPalette::Window), face);
    QCOMPARE(Child<QGroupBox>(skinned, "Frame1")->palette().color(QPalette::Window), face);
    QCOMPARE(skinned.styleSheet(), QString("QPushButton { color: rgb(1, 2, 3); }"));
  }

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
    QCOMPARE(script_.opened.size(), opens ? 1 : 0);
    if (opens) QCOMPARE(script_.opened.first(), QUrl(ui::kHomePage));
  }

  void failingHandlerShowsTheErrorReport() {
    ui::Form1 form(work_->str());
    form.Load();
    QString before = Child<QLineEdit>(form, "Text1")->text();
    // No folder answer scripted: the picker fails inside the handler.
    QTest::mouseClick(Child<QPushButton>(form, "PushButton7"), Qt::LeftButton);
    QCOMPARE(script_.reports.size(), 1);
    QCOMPARE(script_.reports.first(),
             QString("no folder answer scripted\r\nin Brevanta.Form1.PushButton7_Click at line 100\r\r"
                     "Please email screenshot of this message to support@orlanvey.example"));
    // It went on with line 102, where the empty pick leaves the handler.
    QCOMPARE(Child<QLineEdit>(form, "Text1")->text(), before);
  }

  void closingDuringARunKeepsOlderArchives() {
    std::string out = work_->Folder("Zips").string();
    work_->Write("Zips/Photos.zip", "older archive");
    work_->Write("Data/Photos/a.txt", "a");
    ui::Form1 form(work_->str());
    form.Load();
    form.show();
    Child<QLineEdit>(form, "Text1")->setText(QString::fromStdString(out));
    script_.folderAnswers = {QString::fromStdString(work_->str() + "/Data/Photos")};
    QTest::mouseClick(Child<QPushButton>(form, "PushButton4"), Qt::LeftButton);
    connect(&form, &ui::Form1::progressChanged, this, [&] { QTimer::singleShot(0, &form, [&] { form.close(); }); });
    QTest::mouseClick(Child<QPushButton>(form, "PushButton2"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(script_.messages.isEmpty());  // no "Done." after a close
    QCOMPARE(testing_support::ReadFile(out + "/Photos.zip"), std::string("older archive"));
    QVERIFY(testing_support::TempFilesIn(out).empty());
  }

 private:
  std::unique_ptr<TempDir> settingsDir_;
  std::unique_ptr<TempDir> work_;
  Script script_;
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
