/*
 * Places the main window's moving controls from its current sizes, with fixed offsets that differ
 * between no skin and a skin.
 */
#include "app/MainFormLayout.h"

TMainFormLayout ArrangeControls(const TMainFormSizes& sizes) {
    TMainFormLayout layout;
    layout.LvWidth = sizes.ClientWidth - 2 * sizes.LvLeft;
    // With no skin, ClientHeight 600 and LvTop 60, the list is 490 high, the icon goes to 560 and
    // the label to 565.
    if (sizes.SkinName == "Default") {
        layout.LvHeight = sizes.ClientHeight - 110;
        layout.FaceIcoTop = sizes.LvTop + layout.LvHeight + 10;
        layout.Label2Top = sizes.LvTop + layout.LvHeight + 15;
    } else {
        layout.LvHeight = sizes.ClientHeight - 130;
        layout.FaceIcoTop = sizes.ClientHeight - 40;
        layout.Label2Top = sizes.ClientHeight - 35;
    }
    // Integer division truncates toward zero, also for a panel larger than the window.
    layout.Panel1Left = (sizes.OuterWidth - sizes.Panel1Width) / 2;
    layout.Panel1Top = (sizes.OuterHeight - sizes.Panel1Height) / 2 - 30;
    return layout;
}
