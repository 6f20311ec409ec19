/*
 * Asks the user for a CSV path and works out the HTML page's path beside it. When either path
 * exists, it asks one question that lists both files, each marked as new or replaced. Cancelling
 * the file choice or declining the question returns without writing anything. A failed save is
 * raised as the program's file-creation error.
 */
#include "check/gui/ReportSaving.h"

#include "platform/AppError.h"
#include "platform/BytePaths.h"
#include "platform/gui/Dialogs.h"

#include <QDir>
#include <sys/stat.h>

namespace {

// A dangling link counts: writing the report would replace it.
bool Exists(const std::string& path) {
    // lstat looks at the link itself rather than its target, so a link whose target is gone still
    // gives 0.
    struct stat own {};
    return ::lstat(path.c_str(), &own) == 0;
}

// The question's line for one file: its name and what saving does to it.
QString FileLine(const std::string& path, const TMessageList& messages) {
    const TMessage line = Exists(path) ? MsgSaveReportReplacesFile : MsgSaveReportNewFile;
    return TextOfBytes(FillIn(messages, line, {path}));
}

} // namespace

void SaveReportAsked(Dialogs& dialogs, QWidget* parent, const std::vector<TReportRow>& rows,
                     const TMessageList& messages) {
    const std::optional<std::string> chosen =
        dialogs.SaveFile(parent, QString::fromLocal8Bit(MessageText(messages, MsgSaveReportTitle)),
                         "CSV (*.csv)|*.csv", QDir::home().filePath("velmora-check.csv"));
    if (!chosen) {
        return;
    }
    const std::string& csvPath = *chosen;
    const std::string htmlPath = HtmlReportPath(csvPath);
    // The question is asked only when at least one of the two files is there; with neither
    // present, saving goes ahead without asking.
    if ((Exists(csvPath) || Exists(htmlPath)) &&
        !dialogs.Ask(parent, QString::fromLocal8Bit(MessageText(messages, MsgSaveReportReplace)) +
                                 "\n" + FileLine(csvPath, messages) + "\n" +
                                 FileLine(htmlPath, messages))) {
        return;
    }
    if (const std::optional<TReportFailure> failure = SaveReport(csvPath, rows, messages)) {
        throw CannotCreateFileError(failure->Path, failure->Reason);
    }
}
