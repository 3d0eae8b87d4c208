#include "splash.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "fs/file_helpers.h"
#include "fs/listing.h"
#include "fs/path_text.h"
#include "layout.h"
#include "seams.h"
#include "settings/settings_store.h"

namespace ui {
namespace {

constexpr int kStripTwips = 300;   // white strip below the picture
constexpr int kCheckHeightTwips = 375;
constexpr int kCheckGapTwips = 20;

}  // namespace

void CenterOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (screen == nullptr) return;
  QRect area = screen->geometry();
  QSize outer = window->frameGeometry().size();
  window->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

Splash::Splash(std::string applicationFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), applicationFolder_(std::move(applicationFolder)) {
  setObjectName("Splash");
  FillBackground(this, WindowColour());
  image1_ = new QLabel(this);
  image1_->setObjectName("Image1");
  image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  image1_->setGeometry(Px(120), Px(240), Px(1215), Px(855));
  check1_ = new QCheckBox(tr("&Hide this at next startup"), this);
  check1_->setObjectName("Check1");
  check1_->setFont(QFont("Arial", 9, QFont::Bold));
  check1_->setGeometry(Px(120), Px(1200), Px(4215), Px(kCheckHeightTwips));
  connect(check1_, &QCheckBox::clicked, this, [this] { Check1Click(); });
}

void Splash::SplashShow() {
  if (settings::LeadingNumber(settings::Store().Read(settings::kShowAgain, "0")) != 0) return;
  // The first ordinary file that the folder's listing returns.
  std::string folder = applicationFolder_ + fs::kNativeSeparator + "Splash" + fs::kNativeSeparator;
  fs::FolderListing listing;
  std::string name = listing.Start(folder, 0);
  if (name.empty() || !fs::FileExists(folder + name)) return;
  QPixmap picture(QString::fromStdString(folder + name));
  if (picture.isNull()) return;  // not a picture this platform can load: no notice

  setWindowTitle("Orlanvey");
  image1_->move(0, 0);
  image1_->setPixmap(picture);
  int w = picture.width();
  int hTwips = Twips(picture.height()) + kStripTwips;
  image1_->resize(w, Px(hTwips));
  setFixedSize(w, Px(hTwips));
  check1_->move(Px(120), Px(hTwips - kCheckHeightTwips - kCheckGapTwips));
  check1_->setChecked(false);
  show();
  CenterOnScreen(this);
  emit shownForPause();
  PauseWithEvents(kShownMs);
  hide();
}

void Splash::PauseWithEvents(int ms) {
  // An event-loop wait on a monotonic timer: the check box stays usable, no
  // core spins, and a start just before midnight waits its full time too.
  QEventLoop loop;
  CurrentSeams().singleShot(ms, &loop, [&loop] { loop.quit(); });
  loop.exec();
}

void Splash::Check1Click() {
  settings::Store().Write(settings::kShowAgain, check1_->isChecked() ? "1" : "0");
}

void Splash::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // The four frame lines along the edges, one pixel wide.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  int right = width() - 1;
  int bottom = height() - 1;
  painter.drawLine(0, 0, 0, bottom);
  painter.drawLine(0, 0, right, 0);
  painter.drawLine(right, 0, right, bottom);
  painter.drawLine(0, bottom, right, bottom);
}

}  // namespace ui
