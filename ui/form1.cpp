/*
 * Builds the main window's controls at fixed positions and connects each button to its handler.
 * Handlers run their work as numbered steps of a core::Procedure, with a Services object letting
 * the core reach the window. BusyScope marks work in progress for as long as a handler runs. The
 * pointer shape is kept in pointerState_, set through SetPointerState and chosen on hover by
 * HoverAt. The constructor only builds controls and installs the file-system yield hook; Load must
 * run afterwards to apply the skin, saved choices, output folder and folder list.
 */
#include "form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>

#include "core/archiving.h"
#include "core/folder_list.h"
#include "core/step_runner.h"
#include "folder_picker.h"
#include "layout.h"
#include "progress_bar.h"
#include "fs/file_helpers.h"
#include "fs/listing.h"
#include "fs/path_text.h"
#include "fs/walker.h"
#include "fs/yield.h"
#include "seams.h"
#include "settings/settings_store.h"
#include "splash.h"

namespace ui {
namespace {

// The key code of the Delete key, the one key the list acts on.
constexpr int kDeleteKey = 46;
// At start the home page opens once in kHomePageOdds starts, when the draw
// gives kHomePageNumber.
constexpr int kHomePageOdds = 100;
constexpr int kHomePageNumber = 7;
// The fingertip of the hand pointer in HAND-M.CUR.
constexpr int kHandHotSpotX = 13;
constexpr int kHandHotSpotY = 0;

QFont ArialBold(double points) {
  QFont font("Arial");
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

}  // namespace

// The window's answers to the core's procedures.
class Form1::Services : public core::WindowServices {
 public:
  // Holds only a reference; the form owns this object through services_, so the form always
  // outlives it.
  explicit Services(Form1& form) : form_(form) {}
  void SetPointer(int16_t state) override { form_.SetPointerState(state); }
  void ShowMessage(const std::string& text) override {
    CurrentSeams().message(&form_, QString::fromStdString(text));
  }
  void ShowErrorReport(const std::string& text) override {
    CurrentSeams().errorReport(&form_, QString::fromStdString(text));
  }
  void SetProgress(double value) override {
    // The core's fractional value is rounded to a whole percent, for example 42.5 to 43, since
    // lround rounds halves away from zero; the bar and progressChanged get the same number.
    int shown = static_cast<int>(std::lround(value));
    form_.progressBar1_->setValue(shown);
    emit form_.progressChanged(shown);
  }
  // Handling pending events during long work is what lets a click on "Stop" reach
  // PushButton2_Click while a run is in progress.
  void YieldToEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  int64_t FolderCount() override { return form_.listView1_->topLevelItemCount(); }
  // Positions count from 1, so position 1 is the top item. topLevelItem gives null for any index
  // out of range, so position 0, a negative position or one past the last item all end in
  // out_of_range.
  std::string FolderAt(int64_t position) override {
    QTreeWidgetItem* item = form_.listView1_->topLevelItem(static_cast<int>(position - 1));
    if (position < 1 || item == nullptr) throw std::out_of_range("Index out of bounds");
    return item->text(0).toStdString();
  }
  std::string OutputFolder() override { return form_.text1_->text().toStdString(); }
  void FolderProgress(int64_t position, int64_t count, const std::string& folder, uint64_t bytesDone,
                      uint64_t bytesTotal) override {
    form_.ShowFolderProgress(position, count, folder, bytesDone, bytesTotal);
  }
  void ShowDone(const std::string& text, const core::RunAccount& account) override { form_.ShowDone(text, account); }
  void ShowRefusal(core::RunRefusal why, const std::string& outputFolder) override {
    form_.ShowRefusal(why, outputFolder);
  }
  // The lines stay in the run's account; the closing message names the
  // folder and its details show them.
  void ShowFolderWarnings(const std::string&) override {}
  // The user's yes or no decides whether the core creates the missing folder.
  bool ConfirmCreateFolder(const std::string& path) override {
    return CurrentSeams().question(
        &form_, Form1::tr("The folder %1 does not exist.\nCreate it?").arg(QString::fromStdString(path)));
  }

 private:
  Form1& form_;
};

// While a run or an add of all subfolders works, the buttons that would start
// another one or change the list are disabled, list removal and drops are
// refused, and "Start Zipping" reads "Stop".
class Form1::BusyScope {
 public:
  // Constructing with running true marks a batch run, false only an add of subfolders; the
  // destructor calls SetBusy(false, false) however the scope is left, early returns and exceptions
  // included.
  BusyScope(Form1& form, bool running) : form_(form) { form_.SetBusy(true, running); }
  ~BusyScope() { form_.SetBusy(false, false); }

 private:
  Form1& form_;
};

// The window flags give a title bar, system menu, minimise and close buttons, but no maximise
// button.
Form1::Form1(std::string applicationFolder)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      applicationFolder_(std::move(applicationFolder)),
      services_(std::make_unique<Services>(*this)) {
  setObjectName("Form1");
  BuildControls();
  splash_ = new Splash(applicationFolder_, this);
  // The file-system layer calls this hook during its work so the window keeps handling events; the
  // destructor removes it so nothing is pumped once the window is gone.
  fs::SetYieldHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

Form1::~Form1() { fs::SetYieldHook(nullptr); }

core::WindowServices& Form1::RunServices() { return *services_; }

void Form1::BuildControls() {
  // One row below the bar for "Options…".
  setFixedSize(Px(8040), Px(5550));
  setFont(ArialBold(9.75));
  FillBackground(this, WindowColour());

  listView1_ = new QTreeWidget(this);
  listView1_->setObjectName("ListView1");
  listView1_->setGeometry(Px(120), Px(120), Px(7800), Px(1935));
  listView1_->setFont(ArialBold(9));
  listView1_->setRootIsDecorated(false);
  listView1_->setColumnCount(1);
  listView1_->setHeaderHidden(true);
  listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
  listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listView1_->setToolTip(
      tr("Double-click item to remove it. Move bar to right and out of window to reveal full names."));
  listView1_->setAccessibleName(tr("Folders to archive"));
  listView1_->setAccessibleDescription(
      tr("Each folder listed here becomes an archive of its own. Delete or double-click removes the selected folder."));
  // Key presses on the list, and mouse moves and drags on its viewport, pass through eventFilter;
  // drops must be accepted on the viewport as well as on the list for them to arrive.
  listView1_->installEventFilter(this);
  listView1_->viewport()->installEventFilter(this);
  listView1_->viewport()->setMouseTracking(true);
  listView1_->setAcceptDrops(true);
  listView1_->viewport()->setAcceptDrops(true);
  connect(listView1_, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });

  // Every button tracks the mouse and is filtered by the window, so hovering over any of them can
  // switch to the hand pointer.
  auto button = [this](const char* name, const QString& caption, int left, int top, int width, int height,
                       QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(Px(left), Px(top), Px(width), Px(height));
    b->setFont(ArialBold(11.25));
    b->setMouseTracking(true);
    b->installEventFilter(this);
    return b;
  };
  pushButton4_ = button("PushButton4", tr("&Add One Folder"), 120, 2130, 3840, 405, this);
  pushButton1_ = button("PushButton1", tr("Add All Subfolders &Within Folder"), 4080, 2130, 3840, 405, this);
  pushButton3_ = button("PushButton3", tr("&Clear List"), 120, 2640, 3840, 405, this);
  pushButton5_ = button("PushButton5", tr("&Load Sample/Example Files"), 4080, 2640, 3840, 405, this);
  pushButton4_->setAccessibleDescription(tr("Adds one folder, picked in a folder dialog, to the list."));
  pushButton1_->setAccessibleDescription(
      tr("Adds every folder below a folder picked in a folder dialog, at every depth, to the list."));
  pushButton3_->setAccessibleDescription(tr("Removes every folder from the list."));
  pushButton5_->setAccessibleDescription(tr("Adds the three sample folders to the list."));

  frame1_ = new QGroupBox(tr("Save Result(s) To This &Folder"), this);
  frame1_->setObjectName("Frame1");
  frame1_->setGeometry(Px(120), Px(3105), Px(7800), Px(780));
  frame1_->setFont(ArialBold(9));
  FillBackground(frame1_, WindowColour());
  frame1_->setMouseTracking(true);
  frame1_->installEventFilter(this);
  text1_ = new QLineEdit(frame1_);
  text1_->setObjectName("Text1");
  text1_->setGeometry(Px(240), Px(300), Px(6660), Px(345));
  text1_->setFont(ArialBold(9));
  text1_->setAccessibleName(tr("Output folder"));
  text1_->setAccessibleDescription(tr("The folder every archive is written to."));
  connect(text1_, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
  pushButton7_ = button("PushButton7", tr("&..."), 6960, 300, 600, 345, frame1_);
  pushButton7_->setAccessibleName(tr("Choose the output folder"));
  pushButton7_->setAccessibleDescription(tr("Picks the output folder in a folder dialog."));

  // Its caption comes from StartCaption because the same button switches to "Stop" while work
  // runs.
  pushButton2_ = button("PushButton2", StartCaption(), 120, 4005, 7800, 405, this);
  pushButton2_->setAccessibleDescription(
      tr("Archives each listed folder into an archive of its own; while a run works, stops it."));
  progressBar1_ = new ProgressBar(this);
  progressBar1_->setObjectName("ProgressBar1");
  progressBar1_->setGeometry(Px(120), Px(4515), Px(7800), Px(405));
  progressBar1_->setFont(ArialBold(9));
  progressBar1_->setRange(0, 100);
  progressBar1_->setValue(0);
  progressBar1_->setFocusPolicy(Qt::NoFocus);
  progressBar1_->setAccessibleName(tr("Progress of the run"));
  progressBar1_->setAccessibleDescription(tr("The share of the run done, the folder being archived and the time left."));
  pushButton8_ = button("PushButton8", tr("&Options\u2026"), 120, 5025, 7800, 405, this);
  pushButton8_->setAccessibleDescription(
      tr("Chooses the level, the archive names, what is left out, and encryption with a password."));
  setMouseTracking(true);

  connect(pushButton8_, &QPushButton::clicked, this, [this] { PushButton8_Click(); });
  connect(pushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
  connect(pushButton2_, &QPushButton::clicked, this, [this] { PushButton2_Click(); });
  connect(pushButton3_, &QPushButton::clicked, this, [this] { PushButton3_Click(); });
  connect(pushButton4_, &QPushButton::clicked, this, [this] { PushButton4_Click(); });
  connect(pushButton5_, &QPushButton::clicked, this, [this] { PushButton5_Click(); });
  connect(pushButton7_, &QPushButton::clicked, this, [this] { PushButton7_Click(); });

  // Tab order: the list, (the progress bar takes no focus), the frame's box
  // and its button, then the buttons.
  setTabOrder(listView1_, text1_);
  setTabOrder(text1_, pushButton7_);
  setTabOrder(pushButton7_, pushButton4_);
  setTabOrder(pushButton4_, pushButton1_);
  setTabOrder(pushButton1_, pushButton2_);
  setTabOrder(pushButton2_, pushButton3_);
  setTabOrder(pushButton3_, pushButton5_);
  setTabOrder(pushButton5_, pushButton8_);
}

void Form1::Load() {
  // The skin goes first, since it changes the window's and the frame's background colours before
  // anything else is shown.
  ApplySkin();
  CenterOnScreen(this);
  setWindowTitle("Orlanvey");
  setAccessibleName("Orlanvey");
  setAccessibleDescription(tr("Turns each folder of the list into a ZIP archive of its own."));
  std::string sep(1, fs::kNativeSeparator);
  setWindowIcon(QIcon(QString::fromStdString(applicationFolder_ + sep + "orlanvey.png")));
  std::string cursorFile = applicationFolder_ + sep + "HAND-M.CUR";
  // The hand pointer is replaced only when the file exists and loads as a picture; otherwise
  // handCursor_ stays the arrow it was initialised to.
  if (fs::FileExists(cursorFile)) {
    QPixmap pointer(QString::fromStdString(cursorFile));
    if (!pointer.isNull()) handCursor_ = QCursor(pointer, kHandHotSpotX, kHandHotSpotY);
  }
  OpenHomePageByChance();
  splash_->SplashShow();
  listView1_->setHeaderLabels({tr("Folder(s)")});
  listView1_->setHeaderHidden(false);
  listView1_->header()->setStretchLastSection(false);
  listView1_->setColumnWidth(0, Px(7000));
  // The choices must be loaded before ShowChoices writes their summary into the bar and the
  // tooltip.
  choices_ = LoadChoices(settings::Store());
  ShowChoices();
  QString stored = QString::fromStdString(settings::Store().Read(settings::kOutputFolder, fs::DefaultOutputFolder()));
  // setText emits textChanged only when the text actually changes, so when the box already holds
  // the stored value the handler is called by hand instead.
  bool unchanged = text1_->text() == stored;
  text1_->setText(stored);
  if (unchanged) Text1_Change();  // the restored value is written back either way
  // The remembered list is restored after the output folder, once the list's header and column are
  // set up.
  RestoreFolderList();
  listView1_->setFocus();
}

void Form1::ApplySkin() {
  std::string sep(1, fs::kNativeSeparator);
  std::string skin = applicationFolder_ + sep + "x" + sep + "o.cjs";
  fs::FolderListing listing;
  // When the listing finds nothing for the skin path, the window keeps its own colour and skinned_
  // stays false.
  if (listing.Start(skin, 0).empty()) return;
  // The button-face colour on the window and on the frame.
  skinned_ = true;
  QColor face = QApplication::palette().color(QPalette::Button);
  FillBackground(this, face);
  FillBackground(frame1_, face);
  // The skin file's text is the window's style sheet.
  QFile file(QString::fromStdString(skin));
  if (file.open(QIODevice::ReadOnly)) setStyleSheet(QString::fromUtf8(file.readAll()));
}

void Form1::OpenHomePageByChance() {
  // A whole number from 1 to kHomePageOdds; one of them opens the page.
  double r = CurrentSeams().random();
  // For example, a draw of 0.063 gives floor(6.3) + 1 = 7, which opens the page; a draw of 0.99
  // gives 100.
  int n = static_cast<int>(std::floor(r * kHomePageOdds)) + 1;
  if (n == kHomePageNumber) CurrentSeams().openUrl(QUrl(kHomePage));
}

// Busy shows the wait cursor, hand shows handCursor_, and every other state falls back to the
// widget's inherited cursor. pointerChanged is emitted on each call, even when the state has not
// changed.
void Form1::SetPointerState(int16_t state) {
  pointerState_ = state;
  if (state == core::kPointerBusy) {
    setCursor(Qt::WaitCursor);
  } else if (state == core::kPointerHand) {
    setCursor(handCursor_);
  } else {
    unsetCursor();
  }
  emit pointerChanged(state);
}

void Form1::changeEvent(QEvent* event) {
  // The desktop switched between a light and a dark theme.
  // (Filling the background changes the palette again; the second time the
  // colour is already right.)
  if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) {
    // A skinned window uses the button face colour, as ApplySkin does, so a theme switch keeps the
    // skin's look.
    QColor colour = skinned_ ? QApplication::palette().color(QPalette::Button) : WindowColour();
    if (palette().color(QPalette::Window) != colour) {
      FillBackground(this, colour);
      FillBackground(frame1_, colour);
    }
  }
  QWidget::changeEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  // Drag and drop events on the viewport go to ListDragEvent first; an event it handles goes no
  // further.
  if (watched == listView1_->viewport() && ListDragEvent(event)) return true;
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
    // An Enter event carries no position, so the pointer's current global position is used
    // instead.
    QPoint global = event->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(event)->globalPosition().toPoint()
                                                       : QCursor::pos();
    HoverAt(global);
  }
  if (event->type() == QEvent::KeyPress && watched == listView1_)
    ListView1_KeyDown(static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete ? kDeleteKey : 0);
  return QWidget::eventFilter(watched, event);
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
  HoverAt(event->globalPosition().toPoint());
  QWidget::mouseMoveEvent(event);
}

void Form1::HoverAt(const QPoint& global) {
  // The control under the pointer decides, not the widget an ignored mouse
  // event was passed up to: buttons show the hand; the background, the frame
  // and the list the arrow; the text box and the progress bar change nothing.
  // The busy pointer is never replaced.
  if (pointerState_ == core::kPointerBusy) return;
  // childAt gives the deepest child under the point, or null over the window itself, which is then
  // treated as the window.
  QWidget* under = childAt(mapFromGlobal(global));
  if (under == nullptr) under = this;
  for (QPushButton* b :
       {pushButton1_, pushButton2_, pushButton3_, pushButton4_, pushButton5_, pushButton7_, pushButton8_}) {
    if (under == b) {
      if (pointerState_ != core::kPointerHand) SetPointerState(core::kPointerHand);
      return;
    }
  }
  // isAncestorOf covers the list's viewport and scroll bars; controls outside these areas, such as
  // the text box, leave the pointer as it is.
  bool resetArea = under == this || under == frame1_ || under == listView1_ || listView1_->isAncestorOf(under);
  if (resetArea && pointerState_ != core::kPointerDefault) SetPointerState(core::kPointerDefault);
}

void Form1::AppendItem(const std::string& text) {
  auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
  listView1_->addTopLevelItem(item);
}

// Removes items from the end until count remain; a count at or above the current size removes
// nothing.
void Form1::TruncateList(int count) {
  while (listView1_->topLevelItemCount() > count)
    delete listView1_->takeTopLevelItem(listView1_->topLevelItemCount() - 1);
}

std::vector<std::string> Form1::FolderListItems() const {
  std::vector<std::string> items;
  for (int i = 0; i < listView1_->topLevelItemCount(); ++i)
    items.push_back(listView1_->topLevelItem(i)->text(0).toStdString());
  return items;
}

// Leaves without adding when the core refuses the pick or when it is already listed, so the list
// never holds duplicates from this button.
void Form1::PushButton4_Click() {
  core::Procedure p("in Brevanta.Form1.PushButton4_Click ", *services_);
  std::string picked;
  p.Step(100, [&] { picked = BrowseForFolder(this, tr("Please select folder:").toStdString()); });
  if (p.LeaveIf(102, [&] { return core::IsRefusedAsOneFolder(picked); })) return;
  if (p.LeaveIf(104, [&] { return core::IsInFolderList(FolderListItems(), picked); })) return;
  p.Step(106, [&] { AppendItem(core::OneFolderItem(picked)); });
}

void Form1::PushButton1_Click() {
  core::Procedure p("in Brevanta.Form1.PushButton1_Click ", *services_);
  std::string parent;
  std::vector<std::string> found;
  std::string text;
  p.Step(100, [&] { parent = BrowseForFolder(this, tr("Please select folder:").toStdString()); });
  if (p.LeaveIf(102, [&] { return parent.empty(); })) return;
  // Created after the dialog and its early return, so cancelling the dialog never disables the
  // window.
  BusyScope busy(*this, false);
  // Stopped, the command leaves the list as it found it.
  const int before = listView1_->topLevelItemCount();
  p.Step(104, [&] { SetPointerState(core::kPointerBusy); });
  // The walk starts from the chosen folder with a separator appended and fills found with every
  // folder below it.
  p.Step(106, [&] { fs::CollectSubfolders(parent + fs::kNativeSeparator, found); });
  // The loop index counts from 1, hence the i - 1 when reading found; returning false from the
  // body ends the loop early.
  p.ForLoop(
      108, 116, [&] { return static_cast<int64_t>(found.size()); },
      [&](int64_t i) {
        p.Step(110, [&] { SetPointerState(core::kPointerBusy); });
        // Each item yields first, so a click on "Stop" is seen between two items and no further
        // item is added.
        p.Step(112, [&] { services_->YieldToEvents(); });
        if (fs::StopRequested()) return false;
        p.Step(114, [&] { text = fs::DropFinalCharacter(found.at(static_cast<size_t>(i - 1))); });
        p.Step(116, [&] { AppendItem(text); });
        return true;
      });
  // A stop removes everything added since the command began; the pointer is reset below whether or
  // not it stopped.
  if (fs::StopRequested()) TruncateList(before);
  p.Step(118, [&] { SetPointerState(core::kPointerDefault); });
}

void Form1::PushButton2_Click() {
  // busy_ is also set during an add of all subfolders, so this button stops that work as well as a
  // run.
  if (busy_) {
    // "Stop": the work ends at its next yield; the engine is cancelled
    // through its message sink, keeping any older archive.
    fs::RequestStop();
    return;
  }
  // Declared outside the block so BusyScope ends, and the window is idle again, before the stop
  // account is shown.
  core::RunAccount account;
  {
    BusyScope busy(*this, true);
    core::RunOptions options;
    ApplyChoices(choices_, options);
    // The password is asked for each run and wiped when the run ends.
    struct Wiper {
      std::string& text;
      ~Wiper() { core::WipeText(text); }
    } wiper{options.password};
    // With encryption chosen, cancelling the password prompt returns before anything is archived.
    if (choices_.encrypt && !AskRunPassword(this, options.password)) return;
    options.onFolderStart = [this](int64_t position, int64_t count, const std::string& folder) {
      ShowFolderStart(position, count, folder);
    };
    // The folders' sizes are summed while the first ones are archived.
    runEstimate_.Start(FolderListItems(), CurrentSeams().clock());
    account = core::RunBatch(*services_, options);
    runEstimate_.Stop();
  }
  // Stopped by the user rather than by closing the window: what was done.
  if (account.stopped && !closing_) ShowStopAccount(account);
}

void Form1::PushButton8_Click() {
  // The dialog edits a copy, so a cancelled dialog leaves choices_ untouched; only accepted edits
  // are saved and shown.
  WindowChoices edited = choices_;
  if (!CurrentSeams().optionsDialog(this, edited)) return;
  choices_ = edited;
  SaveChoices(settings::Store(), choices_);
  ShowChoices();
}

// The choices that differ from the defaults, in the bar at rest, so that a
// run never surprises.
void Form1::ShowChoices() {
  // The same summary serves as the bar's idle text and the options button's tooltip.
  const QString summary = QString::fromStdString(ChoicesSummary(choices_));
  progressBar1_->SetIdleText(summary);
  pushButton8_->setToolTip(summary);
}

void Form1::PushButton3_Click() {
  core::Procedure p("in Brevanta.Form1.PushButton3_Click ", *services_);
  p.Step(100, [&] { listView1_->clear(); });
}

void Form1::PushButton5_Click() {
  core::Procedure p("in Brevanta.Form1.PushButton5_Click ", *services_);
  // All three lines need at least three sample folders; at() throws out_of_range if fewer come
  // back.
  std::vector<std::string> samples = core::SampleFolders(applicationFolder_);
  p.Step(100, [&] { AppendItem(samples.at(0)); });
  p.Step(102, [&] { AppendItem(samples.at(1)); });
  p.Step(104, [&] { AppendItem(samples.at(2)); });
}

void Form1::PushButton7_Click() {
  core::Procedure p("in Brevanta.Form1.PushButton7_Click ", *services_);
  std::string picked;
  p.Step(100, [&] { picked = BrowseForFolder(this, tr("Please select folder:").toStdString()); });
  if (p.LeaveIf(102, [&] { return picked.empty(); })) return;
  // The output folder always ends with a separator: "/home/u/out" becomes "/home/u/out/", while a
  // root such as "/" already ends with one and is kept as is.
  if (p.Test(104, [&] { return picked.back() != fs::kNativeSeparator; })) {
    p.Step(106, [&] { text1_->setText(QString::fromStdString(picked + fs::kNativeSeparator)); });
  } else {
    p.Step(108, [&] { text1_->setText(QString::fromStdString(picked)); });
  }
}

// Called on every change of the text, so each keystroke rewrites the stored output folder.
void Form1::Text1_Change() { settings::Store().Write(settings::kOutputFolder, text1_->text().toStdString()); }

void Form1::ListView1_DblClick() {
  // Removal is refused while work runs, and needs a current item that is also selected.
  if (busy_) return;
  QTreeWidgetItem* selected = listView1_->currentItem();
  if (selected == nullptr || !selected->isSelected()) return;
  // takeTopLevelItem only detaches the item from the list, so it is deleted here.
  delete listView1_->takeTopLevelItem(listView1_->indexOfTopLevelItem(selected));
}

void Form1::ListView1_KeyDown(int keyCode) {
  if (keyCode == kDeleteKey) ListView1_DblClick();
}

}  // namespace ui
