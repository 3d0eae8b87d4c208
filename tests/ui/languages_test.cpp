// The window in each shipped language, on the offscreen platform: every
// caption is translated and fits its control, so none is cut.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include "test_support.h"
#include "ui/closing_message.h"
#include "ui/form1.h"
#include "ui/seams.h"
#include "ui/splash.h"
#include "ui/translations.h"

namespace {

// Removes every ampersand, so a caption with a mnemonic marker such as "S&top" is measured and
// compared as the visible "Stop".
QString Shown(QString text) { return text.remove('&'); }

}  // namespace

class LanguagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets its own settings folder, so choices saved while one language row runs cannot
  // reach the next. The random seam is fixed at 0.5 so each window starts the same way.
  void init() {
    settingsDir_ = std::make_unique<testing_support::TempDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir_->str()));
    ui::CurrentSeams().random = [] { return 0.5; };
  }
  void cleanup() {
    // Puts the English catalogue back after each test, so a German or French one left installed
    // cannot change the texts a later test compares against.
    ui::InstallTranslations(ORLANVEY_APP_DIR, QLocale(QLocale::English));
    ui::ResetSeams();
    settingsDir_.reset();
  }

  // A catalogue is found for the language, whatever the country; a
  // language without one leaves the English texts.
  void catalogueFollowsTheLanguage() {
    // The Austrian locale still yields the German text, which shows the lookup goes by language
    // and not by country.
    QVERIFY(ui::InstallTranslations(ORLANVEY_APP_DIR, QLocale("de_AT")));
    QCOMPARE(ui::ClosingMessage::tr("Done."), QString("Fertig."));
    // The failed install for Japanese returns false and must also drop the German catalogue,
    // because "Done." comes back untranslated.
    QVERIFY(!ui::InstallTranslations(ORLANVEY_APP_DIR, QLocale("ja_JP")));
    QCOMPARE(ui::ClosingMessage::tr("Done."), QString("Done."));
    QVERIFY(ui::InstallTranslations(ORLANVEY_APP_DIR, QLocale("en_GB")));
  }

  // One row per language. The "en" row still runs the width check but is skipped by the
  // untranslated check.
  void noCaptionIsCut_data() {
    QTest::addColumn<QString>("language");
    for (const char* language : {"en", "de", "fr", "es"}) QTest::newRow(language) << QString(language);
  }
  void noCaptionIsCut() {
    QFETCH(QString, language);
    QVERIFY(ui::InstallTranslations(ORLANVEY_APP_DIR, QLocale(language)));
    ui::Form1 form(ORLANVEY_APP_DIR);
    form.Load();
    form.show();
    QStringList cut, untranslated;
    const QStringList english = {"Add One Folder",
                                 "Add All Subfolders Within Folder",
                                 "Clear List",
                                 "Load Sample/Example Files",
                                 "Start Zipping",
                                 "Save Result(s) To This Folder",
                                 "Hide this at next startup"};
    // Failures are collected rather than stopping at the first, so one run reports every cut or
    // untranslated caption. Outside the "en" row, a caption still equal to one of the English
    // source texts counts as untranslated.
    auto check = [&](const QString& name, const QString& caption, int needed, int room) {
      if (needed > room) cut << QString("%1 \"%2\" needs %3 px, has %4").arg(name, caption).arg(needed).arg(room);
      if (language != "en" && english.contains(caption)) untranslated << name + " \"" + caption + "\"";
    };
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
      // The room a push button gives its caption: its width less the
      // style's margins and frame.
      int margins = 2 * (b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                         b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
      // For example, a 6 px button margin and a 2 px frame give margins of 2 × (6 + 2) = 16, so a
      // 120 px button leaves 104 px for its caption.
      check(b->objectName(), Shown(b->text()), b->fontMetrics().horizontalAdvance(Shown(b->text())), b->width() - margins);
    }
    // "Stop" takes the place of "Start Zipping" while a run works.
    auto* start = form.findChild<QPushButton*>("PushButton2");
    const QString stop = Shown(ui::Form1::tr("S&top"));
    // "Stop" is not on screen at rest, so it is measured against the Start button's width less a
    // fixed 16 px.
    check("PushButton2 while a run works", stop, start->fontMetrics().horizontalAdvance(stop), start->width() - 16);
    auto* frame = form.findChild<QGroupBox*>("Frame1");
    // The group box title and the list header (below) are given fixed allowances of 16 and 12 px
    // on top of the text width.
    check("Frame1", Shown(frame->title()), frame->fontMetrics().horizontalAdvance(Shown(frame->title())) + 16,
          frame->width());
    auto* list = form.findChild<QTreeWidget*>("ListView1");
    QString header = list->headerItem()->text(0);
    check("ListView1 header", header, list->header()->fontMetrics().horizontalAdvance(header) + 12, list->columnWidth(0));
    QCheckBox* hide = form.SplashWindow()->Check1();
    // The check box's size hint already counts the indicator and its spacing, so the whole hint is
    // compared with the box's actual width.
    check("Check1", Shown(hide->text()), hide->sizeHint().width(), hide->width());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join("\n")));
  }

 private:
  std::unique_ptr<testing_support::TempDir> settingsDir_;
};

QTEST_MAIN(LanguagesTest)
#include "languages_test.moc"
