// A desktop notification: the freedesktop notification service on the
// session bus where there is one (Linux desktops), else a message from an
// icon in the system tray (Windows, and Linux desktops with a tray only).
// Where neither exists, nothing is shown: the window's own message waits for
// the user anyway.
#pragma once

#include <QString>

class QWidget;

namespace ui {

void ShowDesktopNotification(QWidget* owner, const QString& title, const QString& text);

// Asks the session bus's notification service to show the text; false when
// there is no such service (or no session bus at all).
bool SendBusNotification(const QString& title, const QString& text);

}  // namespace ui
