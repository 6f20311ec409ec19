/*
 * Sends signals and method calls on the session bus through QtDBus. Each method takes the session
 * connection, builds the message, attaches the arguments and sends it without waiting for any
 * answer.
 */
#include "platform/gui/QtDesktopBus.h"

#include <QDBusConnection>
#include <QDBusMessage>

void QtDesktopBus::EmitSignal(const QString& path, const QString& interface, const QString& name,
                              const QVariantList& arguments) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no session bus the signal or call is dropped without any error, so callers need not
    // check for a bus first.
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(arguments);
    bus.send(message);
}

void QtDesktopBus::CallMethod(const QString& service, const QString& path, const QString& interface,
                              const QString& method, const QVariantList& arguments) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // No reply wanted: a missing service costs nothing, and the bus daemon does not start one.
    message.setAutoStartService(false);
    message.setDelayedReply(false);
    bus.send(message);
}
