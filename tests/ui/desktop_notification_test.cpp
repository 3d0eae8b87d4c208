// The desktop notification on a session bus of the test's own (the test runs
// under dbus-run-session), with a notification service that records what it
// is asked to show: the call must reach it as the desktop's
// org.freedesktop.Notifications.Notify call, argument for argument.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include "ui/desktop_notification.h"

// Owns org.freedesktop.Notifications and keeps every Notify call.
class FakeNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QStringList received;

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
    received << QStringList{appName, QString::number(replacesId), icon, summary, body}.join('|');
    Q_UNUSED(actions);
    Q_UNUSED(hints);
    Q_UNUSED(timeout);
    emit notified();
    return 1;
  }

 signals:
  void notified();
};

class DesktopNotificationTest : public QObject {
  Q_OBJECT

 private slots:
  void noServiceNoBusNotification() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    QVERIFY(!ui::SendBusNotification("Orlanvey", "Done."));
  }

  void notifyReachesTheService() {
    FakeNotificationService service;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService("org.freedesktop.Notifications"));
    QSignalSpy notified(&service, &FakeNotificationService::notified);
    ui::ShowDesktopNotification(nullptr, "Orlanvey", "Done. 3 archives made, 0 unchanged, 0 renamed, 0 failed.");
    QVERIFY(notified.wait(30000));
    QCOMPARE(service.received,
             QStringList({"Orlanvey|0|orlanvey|Orlanvey|Done. 3 archives made, 0 unchanged, 0 renamed, 0 failed."}));
    bus.unregisterService("org.freedesktop.Notifications");
  }
};

QTEST_MAIN(DesktopNotificationTest)
#include "desktop_notification_test.moc"
