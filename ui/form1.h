// The main window: the folder list and its four buttons, the output folder
// frame, "Start Zipping" and the progress bar.  Its handlers run the core's
// procedures with the window standing in for the services they need.
#pragma once

#include <QCursor>
#include <QWidget>

#include <memory>
#include <string>

#include "core/window_services.h"

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace ui {

class Splash;

class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(std::string applicationFolder);
  ~Form1() override;

  // The load sequence; the caller shows the window afterwards.
  void Load();

  // The six button handlers and the list's removal handlers.
  void PushButton1_Click();  // Add All Subfolders Within Folder
  void PushButton2_Click();  // Start Zipping
  void PushButton3_Click();  // Clear List
  void PushButton4_Click();  // Add One Folder
  void PushButton5_Click();  // Load Sample/Example Files
  void PushButton7_Click();  // the output folder's "..."
  void ListView1_DblClick();
  void ListView1_KeyDown(int keyCode);
  void Text1_Change();

  // The folder list's texts, in order.
  std::vector<std::string> FolderListItems() const;
  int16_t PointerState() const { return pointerState_; }
  bool Busy() const { return busy_; }
  Splash* SplashWindow() const { return splash_; }

 signals:
  void progressChanged(int value);
  void pointerChanged(int state);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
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
  void SetBusy(bool busy);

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
  QGroupBox* frame1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QProgressBar* progressBar1_ = nullptr;
  QCursor handCursor_{Qt::ArrowCursor};
  int16_t pointerState_ = core::kPointerDefault;
  bool busy_ = false;
};

}  // namespace ui
