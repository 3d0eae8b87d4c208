/*
 * Shows a notification through the session bus service when that call succeeds; otherwise, where
 * the tray supports messages, through a tray icon made for this one message, then hidden and
 * deleted later.
 */
#include "desktop_notification.h"

#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace ui {
namespace {

// How long a tray icon made only for one message stays.
constexpr int kTrayIconMs = 15000;
// The tray message's display time, five seconds shorter than the icon's life.
constexpr int kTrayMessageMs = 10000;

}  // namespace

void ShowDesktopNotification(QWidget* owner, const QString& title, const QString& text) {
  if (SendBusNotification(title, text)) return;
  if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) return;
  auto* icon = new QSystemTrayIcon(owner != nullptr ? owner->windowIcon() : QIcon(), owner);
  icon->show();
  icon->showMessage(title, text, QSystemTrayIcon::Information, kTrayMessageMs);
  QTimer::singleShot(kTrayIconMs, icon, [icon] {
    icon->hide();
    icon->deleteLater();
  });
}

}  // namespace ui
