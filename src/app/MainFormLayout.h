#pragma once

#include <string>

// What the main window's layout on resize starts from.
struct TMainFormSizes {
    std::string SkinName;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int OuterWidth = 0;
    int OuterHeight = 0;
    int LvLeft = 0;
    int LvTop = 0;
    int Panel1Width = 0;
    int Panel1Height = 0;
};

// Where the moving controls go; every other place stays as designed.
struct TMainFormLayout {
    int LvWidth = 0;
    int LvHeight = 0;
    int FaceIcoTop = 0;
    int Label2Top = 0;
    int Panel1Left = 0;
    int Panel1Top = 0;
};

// The list fills the client area above the company line, which sits 20 px lower when no skin
// draws its own frame; the activity panel is centred on the outer size and lifted by 30 px.
TMainFormLayout ArrangeControls(const TMainFormSizes& sizes);
