#pragma once

#include <QString>
#include <QVariantList>

// The desktop's session bus, for messages that expect no answer: a signal, or a method call
// whose reply is not waited for. Without a bus or without the service, nothing happens.
class DesktopBus {
public:
    virtual ~DesktopBus() = default;
    virtual void EmitSignal(const QString& path, const QString& interface, const QString& name,
                            const QVariantList& arguments) = 0;
    virtual void CallMethod(const QString& service, const QString& path, const QString& interface,
                            const QString& method, const QVariantList& arguments) = 0;
};
