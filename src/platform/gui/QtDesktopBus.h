#pragma once

#include "platform/DesktopBus.h"

// The session bus through QtDBus. Calls are sent without waiting, so a missing or hung
// service never holds up the window.
class QtDesktopBus final : public DesktopBus {
public:
    void EmitSignal(const QString& path, const QString& interface, const QString& name,
                    const QVariantList& arguments) override;
    void CallMethod(const QString& service, const QString& path, const QString& interface,
                    const QString& method, const QVariantList& arguments) override;
};
