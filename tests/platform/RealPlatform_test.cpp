/*
 * Checks that RealPlatform's Services() bundle gives out the concrete desktop adapter in each of
 * its eight slots, using a dynamic_cast on each reference, and that a second Services() call gives
 * back the same jpeg object.
 */
#include "platform/gui/RealPlatform.h"
#include "platform/ClockRandom.h"
#include "platform/FileRegistry.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/LibJpeg.h"
#include "platform/gui/QtDialogs.h"
#include "platform/gui/QtErrorReport.h"
#include "platform/gui/QtSkinEngine.h"
#include "platform/gui/QtSound.h"

#include <gtest/gtest.h>

namespace {

TEST(RealPlatform, HandsOutOneRealAdapterOfEachKind) {
    RealPlatform platform;
    Platform& services = platform.Services();
    EXPECT_NE(dynamic_cast<DesktopShell*>(&services.shell), nullptr);
    EXPECT_NE(dynamic_cast<QtSound*>(&services.sound), nullptr);
    EXPECT_NE(dynamic_cast<FileRegistry*>(&services.registry), nullptr);
    EXPECT_NE(dynamic_cast<QtDialogs*>(&services.dialogs), nullptr);
    EXPECT_NE(dynamic_cast<QtErrorReport*>(&services.errors), nullptr);
    EXPECT_NE(dynamic_cast<LibJpeg*>(&services.jpeg), nullptr);
    EXPECT_NE(dynamic_cast<ClockRandom*>(&services.random), nullptr);
    EXPECT_NE(dynamic_cast<QtSkinEngine*>(&services.skins), nullptr);
    // Equal addresses across two calls show that Services() returns references into the same
    // platform rather than building a new bundle on each call.
    EXPECT_EQ(&platform.Services().jpeg, &services.jpeg);
}

} // namespace
