/*
 * Opens a target through the shell. Only when that fails does it show a message: the "nothing
 * opens" text from messages, or the built-in one, then the target on a new line without a leading
 * "mailto:".
 */
#include "ui/gui/OpenTarget.h"

#include "platform/BytePaths.h"
#include "platform/Shell.h"
#include "platform/gui/Dialogs.h"

#include <QString>

namespace {

constexpr std::string_view MailScheme = "mailto:";

} // namespace

void OpenTarget(Shell& shell, Dialogs& dialogs, QWidget* parent, const TMessageList& messages,
                const std::string& target) {
    if (shell.Open(target)) {
        return;
    }
    const std::string shown =
        target.starts_with(MailScheme) ? target.substr(MailScheme.size()) : target;
    dialogs.ShowMessage(parent, QString::fromLocal8Bit(MessageText(messages, MsgNothingOpens)) +
                                    "\n" + TextOfBytes(shown));
}
