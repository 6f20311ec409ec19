#pragma once

#include "platform/Platform.h"

#include <QtGlobal>
#include <memory>

// The real adapters of the platform layer, one of each for the whole program.
class RealPlatform final {
public:
    RealPlatform();
    ~RealPlatform();
    Q_DISABLE_COPY_MOVE(RealPlatform)

    Platform& Services() { return *m_services; }

private:
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<Sound> m_sound;
    std::unique_ptr<Registry> m_registry;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<ErrorReport> m_errors;
    std::unique_ptr<Jpeg> m_jpeg;
    std::unique_ptr<Random> m_random;
    std::unique_ptr<SkinEngine> m_skins;
    std::unique_ptr<DesktopBus> m_bus;
    std::unique_ptr<Platform> m_services;
};
