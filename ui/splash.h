// The start-up notice: the first picture in the application folder's Splash
// folder, shown frameless for four seconds with a "Hide this at next startup"
// box, before the main window appears.
#pragma once

#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;

namespace ui {

// Moves a window to the middle of the screen.
void CenterOnScreen(QWidget* window);

class Splash : public QWidget {
  Q_OBJECT

 public:
  explicit Splash(std::string applicationFolder, QWidget* parent = nullptr);

  // How long the notice stays up.
  static constexpr int kShownMs = 4000;

  // Shows the notice if one is due, waits, hides it, and only then returns.
  void SplashShow();

  QCheckBox* Check1() const { return check1_; }
  QLabel* Image1() const { return image1_; }

 signals:
  void shownForPause();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Check1Click();
  void PauseWithEvents(int ms);

  std::string applicationFolder_;
  QLabel* image1_;
  QCheckBox* check1_;
};

}  // namespace ui
