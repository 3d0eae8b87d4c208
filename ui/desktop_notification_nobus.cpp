// Platforms without a session bus have no notification service on it.
#include "desktop_notification.h"

namespace ui {

bool SendBusNotification(const QString&, const QString&) { return false; }

}  // namespace ui
