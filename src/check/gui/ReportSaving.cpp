#include "check/gui/ReportSaving.h"

#include "platform/AppError.h"
#include "platform/BytePaths.h"
#include "platform/gui/Dialogs.h"

#include <QDir>
#include <sys/stat.h>

namespace {

// A dangling link counts: writing the report would replace it.
bool Exists(const std::string& path) {
    struct stat own {};
    return ::lstat(path.c_str(), &own) == 0;
}

QString FileLine(const std::string& path) {
    return TextOfBytes(path) + (Exists(path) ? " (replaces the existing file)" : " (new)");
}

} // namespace

void SaveReportAsked(Dialogs& dialogs, QWidget* parent, const std::vector<TReportRow>& rows,
                     const TMessageList& messages) {
    const std::optional<std::string> chosen = dialogs.SaveFile(
        parent, "保存报告", "CSV (*.csv)|*.csv", QDir::home().filePath("velmora-check.csv"));
    if (!chosen) {
        return;
    }
    const std::string& csvPath = *chosen;
    const std::string htmlPath = HtmlReportPath(csvPath);
    if ((Exists(csvPath) || Exists(htmlPath)) &&
        !dialogs.Ask(parent, "Save the report as these two files?\n" + FileLine(csvPath) + "\n" +
                                 FileLine(htmlPath))) {
        return;
    }
    if (const std::optional<TReportFailure> failure = SaveReport(csvPath, rows, messages)) {
        throw CannotCreateFileError(failure->Path, failure->Reason);
    }
}
