/*
 * Builds one of each concrete platform adapter and a Platform that refers to them all.
 */
#include "platform/gui/RealPlatform.h"

#include "platform/ClockRandom.h"
#include "platform/FileRegistry.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/LibJpeg.h"
#include "platform/gui/QtDesktopBus.h"
#include "platform/gui/QtDialogs.h"
#include "platform/gui/QtErrorReport.h"
#include "platform/gui/QtSkinEngine.h"
#include "platform/gui/QtSound.h"

// Members initialise in declaration order, so each adapter exists before m_services takes
// references to it; declared last, m_services is destroyed first, before the adapters it refers
// to.
RealPlatform::RealPlatform()
    : m_shell(std::make_unique<DesktopShell>()), m_sound(std::make_unique<QtSound>()),
      m_registry(std::make_unique<FileRegistry>()), m_dialogs(std::make_unique<QtDialogs>()),
      m_errors(std::make_unique<QtErrorReport>()), m_jpeg(std::make_unique<LibJpeg>()),
      m_random(std::make_unique<ClockRandom>()), m_skins(std::make_unique<QtSkinEngine>()),
      m_bus(std::make_unique<QtDesktopBus>()),
      m_services(
          std::make_unique<Platform>(Platform{*m_shell, *m_sound, *m_registry, *m_dialogs,
                                              *m_errors, *m_jpeg, *m_random, *m_skins, *m_bus})) {}

RealPlatform::~RealPlatform() = default;
