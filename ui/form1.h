// The main window: the folder list and its four buttons, the output folder
// frame, "Start Zipping" and the progress bar.  Its handlers run the core's
// procedures with the window answering the services they need.
#pragma once

#include <QCursor>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "core/run_account.h"
#include "core/run_estimate.h"
#include "core/window_services.h"
#include "run_progress.h"

#include "options_dialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ui {

class ProgressBar;
class Splash;

class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(std::string applicationFolder);
  ~Form1() override;

  // The load sequence; the caller shows the window afterwards.
  void Load();
  // Folders named on the command line, relative ones taken from
  // `currentFolder`: added as Add One Folder adds them; those that do not
  // exist or are not folders are named in one message.
  void AddStartFolders(const QStringList& arguments, const QString& currentFolder);
  // The program started with folders named: the list becomes exactly those
  // (the remembered list is set aside), added as AddStartFolders adds them.
  // With none named it keeps the remembered list.
  void StartWithFolders(const QStringList& arguments, const QString& currentFolder);

  // The six button handlers and the list's removal handlers.
  void PushButton1_Click();  // Add All Subfolders Within Folder
  void PushButton2_Click();  // Start Zipping, or Stop while work runs
  void PushButton3_Click();  // Clear List
  void PushButton4_Click();  // Add One Folder
  void PushButton5_Click();  // Load Sample/Example Files
  void PushButton7_Click();  // the output folder's "..."
  void PushButton8_Click();  // "Options…"
  const WindowChoices& Choices() const { return choices_; }
  void ListView1_DblClick();
  void ListView1_KeyDown(int keyCode);
  void Text1_Change();

  // The folder list's texts, in order.
  std::vector<std::string> FolderListItems() const;
  int16_t PointerState() const { return pointerState_; }
  bool Busy() const { return busy_; }
  bool Running() const { return running_; }
  // The sizes of the run's folders have been summed.
  bool RunSizesKnown() { return runEstimate_.SizesKnown(); }
  Splash* SplashWindow() const { return splash_; }
  // What the core's procedures are given to reach this window.
  core::WindowServices& RunServices();

 signals:
  // The run's value at each folder's start, and its reset.
  void progressChanged(int value);
  void pointerChanged(int state);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  class Services;
  class BusyScope;

  void BuildControls();
  void ApplySkin();
  void OpenHomePageByChance();
  void SetPointerState(int16_t state);
  void HoverAt(const QPoint& global);
  void AppendItem(const std::string& text);
  void TruncateList(int count);
  void SetBusy(bool busy, bool running);
  void ShowChoices();

  // The run as the window shows it.
  void ShowFolderStart(int64_t position, int64_t count, const std::string& folder);
  void ShowFolderProgress(int64_t position, int64_t count, const std::string& folder, uint64_t bytesDone,
                          uint64_t bytesTotal);
  void SetBarText(const std::string& text);
  void ShowDone(const std::string& text, const core::RunAccount& account);
  void ShowStopAccount(const core::RunAccount& account);
  // The closing message with its "Details…" and "Open Output Folder".
  void ShowClosingMessage(const QString& message, const core::RunAccount& account);
  void ShowRefusal(core::RunRefusal why, const std::string& outputFolder);
  QString StartCaption() const;
  QString StopCaption() const;

  // Folders from outside: drops on the list and the command line.
  bool ListDragEvent(QEvent* event);
  void AddIncomingFolders(const std::vector<std::string>& paths, const std::vector<std::string>& notLocal);
  void AddAsOneFolder(const std::string& path);
  void SaveFolderList();
  void RestoreFolderList();

  std::string applicationFolder_;
  std::unique_ptr<Services> services_;
  Splash* splash_ = nullptr;
  QTreeWidget* listView1_ = nullptr;
  QPushButton* pushButton1_ = nullptr;
  QPushButton* pushButton2_ = nullptr;
  QPushButton* pushButton3_ = nullptr;
  QPushButton* pushButton4_ = nullptr;
  QPushButton* pushButton5_ = nullptr;
  QPushButton* pushButton7_ = nullptr;
  QPushButton* pushButton8_ = nullptr;
  WindowChoices choices_;
  QGroupBox* frame1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  ProgressBar* progressBar1_ = nullptr;
  QCursor handCursor_{Qt::ArrowCursor};
  int16_t pointerState_ = core::kPointerDefault;
  bool busy_ = false;     // a run or an add of all subfolders works
  bool running_ = false;  // a run works
  bool closing_ = false;  // the window was closed while work ran
  bool skinned_ = false;  // the skin file was found
  TimeLeftEstimate timeLeft_;
  core::RunEstimate runEstimate_;
};

}  // namespace ui
