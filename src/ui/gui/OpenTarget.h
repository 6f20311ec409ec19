#pragma once

#include "ui/UnitBasicMessage.h"

#include <string>

class Dialogs;
class QWidget;
class Shell;

// Hands a link's target (a path, web address or "mailto:" address) to the desktop. When nothing
// there can open it, a message in the words of messages shows the target, without "mailto:", as
// text the user can copy.
void OpenTarget(Shell& shell, Dialogs& dialogs, QWidget* parent, const TMessageList& messages,
                const std::string& target);
