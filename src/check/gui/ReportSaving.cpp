#include "check/gui/ReportSaving.h"

#include "platform/AppError.h"
#include "platform/BytePaths.h"
#include "platform/gui/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool Exists(const std::string& path) {
    return QFileInfo(TextOfBytes(path)).exists() || QFileInfo(TextOfBytes(path)).isSymLink();
}

QString FileLine(const std::string& path) {
    return TextOfBytes(path) + (Exists(path) ? " (replaces the existing file)" : " (new)");
}

} // namespace

void SaveReportAsked(Dialogs& dialogs, QWidget* parent, const std::vector<TReportRow>& rows) {
    const std::optional<QString> chosen = dialogs.SaveFile(
        parent, "保存报告", "CSV (*.csv)|*.csv", QDir::home().filePath("velmora-check.csv"));
    if (!chosen) {
        return;
    }
    const std::string csvPath = BytesOfText(*chosen);
    const std::string htmlPath = HtmlReportPath(csvPath);
    if ((Exists(csvPath) || Exists(htmlPath)) &&
        !dialogs.Ask(parent, "Save the report as these two files?\n" + FileLine(csvPath) + "\n" +
                                 FileLine(htmlPath))) {
        return;
    }
    if (const std::optional<TReportFailure> failure = SaveReport(csvPath, rows)) {
        throw CannotCreateFileError(failure->Path, failure->Reason);
    }
}
