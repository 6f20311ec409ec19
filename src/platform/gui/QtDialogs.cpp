#include "platform/gui/QtDialogs.h"

#include "platform/FileUrlPath.h"
#include "platform/gui/PlainMessageBox.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Addresses rather than names: a desktop's own dialog hands over each byte of a name that is
// not UTF-8 in its address, where a QString name would have replacement marks.
std::vector<std::string> LocalPaths(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (std::optional<std::string> path = LocalPathOfUrl(url)) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}

} // namespace

std::optional<std::vector<std::string>> QtDialogs::OpenFiles(QWidget* parent,
                                                             const QString& filter) {
    const QStringList filters = NameFilters(filter);
    QString first = filters.value(0);
    // HideNameFilterDetails: the user sees each label exactly as given, without the patterns
    // added for Qt.
    std::vector<std::string> files = LocalPaths(
        QFileDialog::getOpenFileUrls(parent, QString(), QUrl(), filters.join(";;"), &first,
                                     QFileDialog::HideNameFilterDetails, {"file"}));
    if (files.empty()) {
        return std::nullopt;
    }
    return files;
}

std::optional<QColor> QtDialogs::ChooseColor(QWidget* parent, const QColor& initial) {
    const QColor color = QColorDialog::getColor(initial, parent);
    if (!color.isValid()) {
        return std::nullopt;
    }
    return color;
}

std::optional<std::string> QtDialogs::BrowseFolder(QWidget* parent, const QString& title,
                                                   const QString& initialFolder) {
    const std::vector<std::string> folder = LocalPaths({QFileDialog::getExistingDirectoryUrl(
        parent, title, QUrl::fromLocalFile(StartFolder(initialFolder)), QFileDialog::ShowDirsOnly,
        {"file"})});
    if (folder.empty() || folder.front().empty()) {
        return std::nullopt;
    }
    return folder.front();
}

std::optional<QString> QtDialogs::SaveFile(QWidget* parent, const QString& title,
                                           const QString& filter, const QString& initialName) {
    const QString file =
        QFileDialog::getSaveFileName(parent, title, initialName, NameFilters(filter).join(";;"),
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return file;
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) {
    ShowPlainMessageBox(parent, QMessageBox::Information, text);
}

bool QtDialogs::Ask(QWidget* parent, const QString& question) {
    return AskPlainQuestion(parent, question);
}

QStringList QtDialogs::NameFilters(const QString& filter) {
    if (filter.isEmpty()) {
        return {};
    }
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString patterns = parts.value(i + 1).replace(';', ' ');
        filters.append(parts[i] + " (" + patterns + ")");
    }
    return filters;
}

// The browser starts at the desktop unless the given folder exists; without a desktop folder
// it starts at home.
QString QtDialogs::StartFolder(const QString& initialFolder) {
    if (QFileInfo(initialFolder).isDir()) {
        return initialFolder;
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}
