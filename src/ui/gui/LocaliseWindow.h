#pragma once

#include "ui/LanguageFile.h"

#include <vector>

class QObject;
class QWidget;

// The components a window's walk reaches, in the order they were made: every object the window
// owns, nested ones and menus included, but not the objects of another window (a dialog made as
// the window's child is a window of its own).
std::vector<QObject*> LocalisedComponents(QWidget& window);

// How the walk treats a component: text labels, check boxes, push buttons and menu items
// (submenus and separators too); pictures, tool buttons and everything else are left alone.
TComponentKind ComponentKind(const QObject& component);

// Replaces the window's caption and the texts of its components that the file translates.
// Texts from the file are shown as plain text.
void LocaliseWindow(const TLanguageFile& file, QWidget& window);
