// The freedesktop notification service (org.freedesktop.Notifications), the
// one every Linux desktop provides, called through Qt's D-Bus module.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "desktop_notification.h"

namespace ui {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kServerDefaultTimeout = -1;

}  // namespace

bool SendBusNotification(const QString& title, const QString& text) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(kService)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
  call << QString("Orlanvey") << 0u << QString("orlanvey") << title << text << QStringList() << QVariantMap()
       << kServerDefaultTimeout;
  // Sent without waiting for the reply: the window never blocks on the desktop.
  return bus.send(call);
}

}  // namespace ui
