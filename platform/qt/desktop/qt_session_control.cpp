/*
 * Asks logind over the system bus to terminate the caller's session or to reboot the machine. Each
 * request blocks until the reply arrives and returns false when the bus is not connected or the
 * reply is an error.
 */
#include "platform/qt/desktop/qt_session_control.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

const char* const kService = "org.freedesktop.login1";
const char* const kManagerPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";
const char* const kSession = "org.freedesktop.login1.Session";

}  // namespace

bool QtSessionControl::EndSession() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    // "auto" is the session of the calling process.
    QDBusInterface session(kService, QStringLiteral("/org/freedesktop/login1/session/auto"),
                           kSession, bus);
    QDBusReply<void> reply = session.call(QStringLiteral("Terminate"));
    // A valid reply means that logind accepted the request; the session may still be running at
    // this point.
    return reply.isValid();
}

bool QtSessionControl::RebootSystem() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface manager(kService, kManagerPath, kManager, bus);
    QDBusReply<void> reply = manager.call(QStringLiteral("Reboot"), true);  // interactive
    return reply.isValid();
}
