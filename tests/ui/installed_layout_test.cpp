// The window in an installed tree: `cmake --install` into a temporary
// folder, then the real Form1 given the data folder that the program's own
// lookup finds from the programs' folder (<tree>/usr/bin on Linux,
// <tree>\bin on Windows).  It must show the notice picture, use the hand
// pointer and list the sample folders from the data folder
// (<tree>/usr/share/orlanvey on Linux, beside the programs on Windows).
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include "fs/program_folders.h"
#include "isolated_settings.h"
#include "test_support.h"
#include "ui/form1.h"
#include "ui/seams.h"
#include "ui/splash.h"

using testing_support::TempDir;

namespace {

#ifdef Q_OS_WIN
constexpr const char* kProgramFolder = "/bin";
constexpr const char* kDataFolder = "/bin";
#else
constexpr const char* kProgramFolder = "/usr/bin";
constexpr const char* kDataFolder = "/usr/share/orlanvey";
#endif

void Hover(QWidget* widget) {
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
}

}  // namespace

class InstalledLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    settingsDir_ = std::make_unique<TempDir>();
    IsolateSettings(QString::fromStdString(settingsDir_->str()));
    ui::Seams& seams = ui::CurrentSeams();
    seams.random = [] { return 0.5; };  // never the home page
    seams.openUrl = [](const QUrl&) {};
    seams.message = [](QWidget*, const QString& text) { qWarning("unexpected message: %s", qPrintable(text)); };
    // The notice's wait ends as soon as the event loop runs again.
    seams.singleShot = [](int, QObject* context, std::function<void()> done) {
      QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    };

    tree_ = std::make_unique<TempDir>();
#ifdef Q_OS_WIN
    // Installed as a Windows package lays it out: everything in <tree>\bin.
    // CMake is a tool of the machine that builds.
    auto r = testing_support::RunTool({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix",
                                       testing_support::ToolPath(tree_->str())});
#else
    auto r = testing_support::Run({CMAKE_COMMAND, "-E", "env", "DESTDIR=" + tree_->str(), CMAKE_COMMAND,
                                   "--install", BUILD_DIR, "--prefix", "/usr"});
#endif
    QVERIFY2(r.exitCode == 0, r.err.c_str());
  }

  // Where the installed program finds its data: beside it on Windows, in
  // share/orlanvey beside bin/ on Linux.
  std::string ProgramFolder() const { return testing_support::Native(tree_->str() + kProgramFolder); }
  std::string ExpectedDataFolder() const { return testing_support::Native(tree_->str() + kDataFolder); }

  void cleanupTestCase() {
    ui::ResetSeams();
    tree_.reset();
    settingsDir_.reset();
  }

  void windowFindsItsDataFromTheProgramsFolder() {
    std::string data = fs::DataFolder(ProgramFolder());
    QCOMPARE(QString::fromStdString(data), QString::fromStdString(ExpectedDataFolder()));

    ui::Form1 form(data);
    QSize picture;
    connect(form.SplashWindow(), &ui::Splash::shownForPause, this,
            [&] { picture = form.SplashWindow()->Image1()->pixmap().size(); });
    QSignalSpy shown(form.SplashWindow(), &ui::Splash::shownForPause);
    form.Load();
    QCOMPARE(shown.count(), 1);
    QCOMPARE(picture, QSize(360, 200));

    auto* addOne = form.findChild<QPushButton*>("PushButton4");
    QVERIFY(addOne != nullptr);
    Hover(addOne);
    QCOMPARE(form.PointerState(), int16_t{99});
    QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);  // the hand from HAND-M.CUR, not an arrow

    form.PushButton5_Click();
    std::vector<std::string> items = form.FolderListItems();
    QCOMPARE(items.size(), size_t{3});
    for (const std::string& item : items) {
      QVERIFY2(item.rfind(testing_support::Native(data + "/Samples/"), 0) == 0, item.c_str());
      QVERIFY2(std::filesystem::is_directory(item), item.c_str());
    }
  }

 private:
  std::unique_ptr<TempDir> settingsDir_;
  std::unique_ptr<TempDir> tree_;
};

QTEST_MAIN(InstalledLayoutTest)
#include "installed_layout_test.moc"
