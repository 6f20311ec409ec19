#pragma once

#include <QImage>
#include <QList>

// Menu and tool bar images.
enum class ToolIcon {
    Globe,
    Envelope,
    Help,
    AddFile,
    DeleteFile,
    Disc,
    Tick,
    Gear,
    Wave,
    Magnifier,
    Wrench
};

// The image lists in their index order: the 16 px menu list and the 48 px tool bar list.
const QList<ToolIcon>& smallIconList();
const QList<ToolIcon>& bigIconList();

inline constexpr int SmallIconSize = 16;
inline constexpr int BigIconSize = 48;

// Drawn on a 16-unit grid, scaled to size.
QImage toolIcon(ToolIcon icon, int size);
