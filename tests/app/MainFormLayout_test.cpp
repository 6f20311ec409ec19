#include "app/MainFormLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(MainFormLayout, ArrangeControls) {
    struct Case {
        std::string skin;
        int clientWidth, clientHeight, outerWidth, outerHeight;
        TMainFormLayout expected;
    };
    const Case cases[] = {
        // Lv width, Lv height, FaceIco top, Label2 top, Panel1 left, Panel1 top
        {"Default", 572, 450, 572, 472, {556, 340, 414, 419, 53, 29}},
        {"XPBlue", 572, 450, 572, 472, {556, 320, 410, 415, 53, 29}},
        // The minimum outer size lifts the panel above the client area.
        {"Default", 528, 375, 528, 397, {512, 265, 339, 344, 31, -8}},
        // A name that differs from "Default" only in case is a skin.
        {"default", 528, 375, 528, 397, {512, 245, 335, 340, 31, -8}},
        // Odd differences truncate toward zero, also below zero.
        {"Default", 600, 500, 601, 500, {584, 390, 464, 469, 68, 43}},
        {"Default", 300, 200, 300, 200, {284, 90, 164, 169, -82, -106}},
        {"Default", 300, 200, 302, 202, {284, 90, 164, 169, -81, -105}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skin << " " << c.outerWidth << "x" << c.outerHeight);
        const TMainFormLayout layout = ArrangeControls(
            {c.skin, c.clientWidth, c.clientHeight, c.outerWidth, c.outerHeight, 8, 64, 465, 353});
        EXPECT_EQ(layout.LvWidth, c.expected.LvWidth);
        EXPECT_EQ(layout.LvHeight, c.expected.LvHeight);
        EXPECT_EQ(layout.FaceIcoTop, c.expected.FaceIcoTop);
        EXPECT_EQ(layout.Label2Top, c.expected.Label2Top);
        EXPECT_EQ(layout.Panel1Left, c.expected.Panel1Left);
        EXPECT_EQ(layout.Panel1Top, c.expected.Panel1Top);
    }
}

} // namespace
