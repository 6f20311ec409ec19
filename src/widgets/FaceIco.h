#pragma once

#include <string>

class QLabel;
class QWidget;

// The 33 x 33 face icon in a corner of every window.
QLabel* CreateFaceIco(QWidget* parent, int left, int top);
// Shows the icon file in the picture; raises AppError "Cannot open file ..." when it is unreadable.
void LoadFaceIcon(QLabel& picture, const std::string& path);
